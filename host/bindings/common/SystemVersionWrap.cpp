// A version's four parts (build and revision -1 when not given) and its text.
#include "host/bindings/common/SystemVersionWrap.h"

#include "platform/core/Version.h"
#include "platform/lua/LuaBinding.h"

namespace {

// The four readers take the version by const reference and each is bound with a getter alone, so
// scripts can read the parts but not change them.
int Major(const System::Version& v) {
    return v.major;
}
int Minor(const System::Version& v) {
    return v.minor;
}
// Passes the field on as it is, so a script must test for -1 itself.
int Build(const System::Version& v) {
    return v.build;
}
int Revision(const System::Version& v) {
    return v.revision;
}

}  // namespace

void System_VersionWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // The constructors differ in argument count: New takes two, three or four integers, and there
    // is no empty form.
    Class<System::Version>(state, "Version")
        .Function<Fn<&System::Version::ToString>>("ToString")
        .New<Ctor<int, int>, Ctor<int, int, int>, Ctor<int, int, int, int>>()
        .ToString()
        .Property<&Major>("major")
        .Property<&Minor>("minor")
        .Property<&Build>("build")
        .Property<&Revision>("revision")
        .End();
}
