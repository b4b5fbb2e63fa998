/*
 * Keeps a separate name table for each factory type and creates objects by calling the factory
 * found there. Since the tables are separate, a track and a clip may share a name without
 * clashing. The tables are static, so registrations last until Clear and must come before the
 * lookups that need them.
 */
#include "platform/middleware/timeline/TimelineTypeRegistry.h"

#include <map>

namespace middleware::timeline {
namespace {

template <class Factory>
std::map<std::string, Factory, std::less<>>& Table() {
    // Built on first use, so it is ready however early a registration comes. std::less<> lets find
    // take a string_view without making a string.
    static std::map<std::string, Factory, std::less<>> table;
    return table;
}

template <class Factory>
auto Make(std::string_view name) -> decltype(std::declval<Factory>()()) {
    auto& table = Table<Factory>();
    auto it = table.find(name);
    if (it == table.end()) {
        return nullptr;
    }
    return it->second();
}

}  // namespace

void TimelineTypeRegistry::RegisterTrack(std::string name, TrackFactory factory) {
    Table<TrackFactory>()[std::move(name)] = std::move(factory);
}
void TimelineTypeRegistry::RegisterClip(std::string name, ClipFactory factory) {
    Table<ClipFactory>()[std::move(name)] = std::move(factory);
}
void TimelineTypeRegistry::RegisterMarker(std::string name, MarkerFactory factory) {
    Table<MarkerFactory>()[std::move(name)] = std::move(factory);
}

std::shared_ptr<TrackAsset> TimelineTypeRegistry::CreateTrack(std::string_view name) {
    return Make<TrackFactory>(name);
}
std::shared_ptr<ClipAsset> TimelineTypeRegistry::CreateClip(std::string_view name) {
    return Make<ClipFactory>(name);
}
std::shared_ptr<Marker> TimelineTypeRegistry::CreateMarker(std::string_view name) {
    return Make<MarkerFactory>(name);
}

void TimelineTypeRegistry::Clear() {
    Table<TrackFactory>().clear();
    Table<ClipFactory>().clear();
    Table<MarkerFactory>().clear();
}

}  // namespace middleware::timeline
