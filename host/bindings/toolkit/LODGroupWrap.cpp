/*
 * Makes level-of-detail groups and their LOD entries available to Lua. A script gets the levels as
 * a list and hands a list back through SetLODs.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include <vector>

#include "platform/lua/LuaBinding.h"
#include "platform/render/LODGroup.h"

using namespace engine::bind;
using engine::LOD;
using engine::LODGroup;

namespace {

// Returned by value, so adding or removing levels in the script's list does not touch the group
// until SetLODs is called.
std::vector<LOD> GetLODs(const LODGroup& group) {
    return group.GetLODs();
}

}  // namespace

void engine_LODGroupWrap::Register(engine::LuaState& state) {
    Class<LODGroup, engine::Component>(state, "LODGroup")
        .Function<SelfFn<&GetLODs>>("GetLODs")
        .Function<Fn<&LODGroup::SetLODs>>("SetLODs")
        .Eq()
        .ToString()
        .Property<&LODGroup::lodCount>("lodCount")
        .Property<&LODGroup::size, &LODGroup::set_size>("size")
        .Property<&LODGroup::localReferencePoint, &LODGroup::set_localReferencePoint>(
            "localReferencePoint")
        .End();
}

void engine_LODWrap::Register(engine::LuaState& state) {
    Class<LOD>(state, "LOD")
        .New<Ctor<>, Ctor<float>>()
        .ToString()
        .Field<&LOD::screenRelativeTransitionHeight>("screenRelativeTransitionHeight")
        .End();
}
