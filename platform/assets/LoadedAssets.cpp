/*
 * Keeps one process-wide list of strong handles tagged with an origin number and removes objects
 * by origin, by lack of other holders, or one at a time. Removal takes the matching rows out of
 * the list first and destroys the objects afterwards, so the list is not being walked while
 * teardown runs.
 */
#include "platform/assets/LoadedAssets.h"

#include <vector>

namespace engine {
namespace {

struct Loaded {
    std::shared_ptr<Object> asset;
    int32_t origin;
};

std::vector<Loaded>& Table() {
    static std::vector<Loaded> table;
    return table;
}

}  // namespace

// The asset must not be null, because DestroyFrom dereferences it.
void LoadedAssets::Add(std::shared_ptr<Object> asset, int32_t origin) {
    Table().push_back({std::move(asset), origin});
}

void LoadedAssets::DestroyFrom(int32_t origin) {
    std::vector<Loaded> doomed;
    std::erase_if(Table(), [&](Loaded& item) {
        if (item.origin != origin) {
            return false;
        }
        doomed.push_back(std::move(item));
        return true;
    });
    for (auto& item : doomed) {
        Destroy(*item.asset);
    }
}

size_t LoadedAssets::Sweep() {
    std::vector<Loaded> doomed;
    std::erase_if(Table(), [&](Loaded& item) {
        // A count of one means the table's own handle is the last. An object held by another
        // doomed one still counts two here, so it stays for a later sweep.
        if (item.asset.use_count() != 1) {
            return false;
        }
        doomed.push_back(std::move(item));
        return true;
    });
    for (auto& item : doomed) {
        Destroy(*item.asset);
    }
    return doomed.size();
}

void LoadedAssets::Unload(Object& asset) {
    std::shared_ptr<Object> keep;  // destroyed after leaving the table
    std::erase_if(Table(), [&](Loaded& item) {
        if (item.asset.get() != &asset) {
            return false;
        }
        keep = std::move(item.asset);
        return true;
    });
    Destroy(asset);
}

size_t LoadedAssets::Count() {
    return Table().size();
}

void LoadedAssets::Destroy(Object& asset) {
    Object::DestroyImmediate(&asset);
}

}  // namespace engine
