// The platform's code-module runtime: shared objects loaded from bytes, their registered types
// and factories, the modules built into the program, and the metadata blobs.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "host/patch/hotupdate/IOnDllLoaded.h"
#include "platform/core/Errors.h"
#include "platform/modules/ModuleRuntime.h"
#include "tests/hotupdate/HotUpdateFixture.h"

namespace hotupdate_test {
namespace {

using engine::ModuleLoadError;
using engine::ModuleRuntime;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Keeps the order in which the module registered its types, which the tests compare as well.
std::vector<std::string> Names(const engine::CodeModule& module) {
    std::vector<std::string> names;
    for (const auto& type : module.types()) {
        names.push_back(type.fullName());
    }
    return names;
}

class ModuleRuntimeTest : public HotUpdateTest {};

// Works on the runtime alone, without LoadDll: loading lists the types but creates nothing, so the
// log stays empty until CreateInstance is called.
TEST_F(ModuleRuntimeTest, ModuleFromBytesListsItsTypesAndCreatesThroughTheirFactories) {
    const auto module = ModuleRuntime::LoadFromBytes(ModuleBytes("sample_d"));
    EXPECT_EQ(module->name(), "Sample.D");
    EXPECT_EQ(module->origin(), engine::CodeModule::Origin::Bytes);
    EXPECT_THAT(Names(*module),
                ElementsAre("Sample.First", "Sample.Abstract", "Sample.Second", "Sample.Plain"));
    const auto all = ModuleRuntime::LoadedModules();
    ASSERT_FALSE(all.empty());
    // The list belongs to the process and may hold modules of earlier tests, so only its last
    // entry is compared.
    EXPECT_EQ(all.back(), module) << "listed in load order";

    const engine::ModuleType* first = module->FindType("Sample.First");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsAssignableTo(KVRS::HotUpdate::IOnDllLoaded::kTypeFullName));
    // A type counts as assignable to itself as well as to the interfaces it was registered with.
    EXPECT_TRUE(first->IsAssignableTo("Sample.First"));
    EXPECT_FALSE(module->FindType("Sample.Plain")->IsAssignableTo("Sample.First"));
    // The instance is of the program's own interface type: the module bound to its identity.
    auto instance =
        std::dynamic_pointer_cast<KVRS::HotUpdate::IOnDllLoaded>(first->CreateInstance());
    ASSERT_TRUE(instance);
    instance->OnDllLoaded();
    // The first line comes from the factory, the second from the call made through the program's
    // interface.
    EXPECT_THAT(Infos(), ElementsAre("Sample.D: new First", "Sample.D: First.OnDllLoaded"));

    const engine::ModuleType* abstract = module->FindType("Sample.Abstract");
    EXPECT_TRUE(abstract->isAbstract());
    // Asking an abstract type for an instance throws, whereas looking up an unknown type name just
    // gives null.
    EXPECT_THROW(abstract->CreateInstance(), engine::InvalidOperationError);
    EXPECT_EQ(module->FindType("Sample.Missing"), nullptr);
}

// Every failure arrives as a ModuleLoadError with the same opening text, whether the loader or the
// runtime itself turned the bytes down.
TEST_F(ModuleRuntimeTest, BytesThatAreNoModuleFailWithTheLoadersText) {
    // Modules of earlier tests may be listed already, so the count is compared with this value and
    // not with zero.
    const size_t before = ModuleRuntime::LoadedModules().size();
    std::string text;
    // Long enough for the loader to look at the header rather than stop at the length: 13 rounds
    // of 20 characters give 260.
    while (text.size() < 256) {
        text += "not a shared object ";
    }
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // The cases fail at different stages: no header, too few bytes, a true header with the rest
    // cut off, a proper shared object without the entry function, and nothing at all. For the
    // truncated one only the common opening text is checked, as the loader's wording after it is
    // left open.
    const std::vector<Case> cases = {
        {"text", std::vector<uint8_t>(text.begin(), text.end()), "invalid ELF header"},
        {"a few bytes", {0x7f, 'E', 'L', 'F'}, "file too short"},
        {"truncated ELF",
         [] {
             auto bytes = ModuleBytes("sample_d");
             // Keeps the start of a real module, so the bytes begin like a valid file and fail
             // later than plain text does.
             bytes.resize(64);
             return bytes;
         }(),
         "cannot load module: "},
        {"no entry", ModuleBytes("no_entry"), "gamehost_module_entry"},
        {"empty", {}, "no bytes"},
    };
    for (const Case& c : cases) {
        try {
            ModuleRuntime::LoadFromBytes(c.bytes);
            ADD_FAILURE() << c.label << " loaded";
        } catch (const ModuleLoadError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.expected)) << c.label;
            EXPECT_THAT(error.what(), HasSubstr("cannot load module: ")) << c.label;
        }
    }
    EXPECT_EQ(ModuleRuntime::LoadedModules().size(), before) << "no failed load is listed";
}

// Built-in modules: registered through the same registrar; mistakes fail the registration.
void GoodBuiltIn(engine::ModuleRegistrar& registrar) {
    // A name and at least distinct type names are what a registration is checked for; the three
    // functions below each break off or leave out one thing.
    registrar.SetName("Builtin.Good");
    registrar.AddType<engine::ModuleObject>("Builtin.Object", {});
}
// Adds a type but never calls SetName, which fails the registration once the function has
// returned.
void NamelessBuiltIn(engine::ModuleRegistrar& registrar) {
    registrar.AddType<engine::ModuleObject>("Builtin.Object", {});
}
void RepeatedTypeBuiltIn(engine::ModuleRegistrar& registrar) {
    registrar.SetName("Builtin.Repeated");
    registrar.AddType<engine::ModuleObject>("Builtin.Object", {});
    // The second type under one name is the mistake; the error names the type.
    registrar.AddType<engine::ModuleObject>("Builtin.Object", {});
}
void ThrowingBuiltIn(engine::ModuleRegistrar& registrar) {
    registrar.SetName("Builtin.Throwing");
    // Thrown after the name is set, to show that a half-finished registration is not listed
    // either. The caller gets a ModuleLoadError that contains this text.
    throw std::runtime_error("entry failed");
}

// A built-in module differs from one loaded from bytes in its origin; its types are found and
// created in the same way.
TEST_F(ModuleRuntimeTest, BuiltInModulesRegisterThroughTheSameRegistrar) {
    const auto module = ModuleRuntime::RegisterBuiltIn(&GoodBuiltIn);
    EXPECT_EQ(module->name(), "Builtin.Good");
    EXPECT_EQ(module->origin(), engine::CodeModule::Origin::BuiltIn);
    EXPECT_TRUE(module->FindType("Builtin.Object")->CreateInstance());
    EXPECT_EQ(ModuleRuntime::LoadedModules().back(), module);

    // Counted after the good module was added, so the final comparison covers just the three
    // failing registrations.
    const size_t before = ModuleRuntime::LoadedModules().size();
    struct Case {
        void (*body)(engine::ModuleRegistrar&);
        const char* expected;
    };
    for (const Case& c : {Case{&NamelessBuiltIn, "registered no module name"},
                          Case{&RepeatedTypeBuiltIn, "Builtin.Object twice"},
                          Case{&ThrowingBuiltIn, "entry failed"}}) {
        try {
            ModuleRuntime::RegisterBuiltIn(c.body);
            ADD_FAILURE() << c.expected << ": registered";
        } catch (const ModuleLoadError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.expected));
        }
    }
    EXPECT_EQ(ModuleRuntime::LoadedModules().size(), before);
}

// The three results match the codes LoadDll logs for the same inputs: 0 for new bytes, 1 for
// repeated ones and 2 for none.
TEST_F(ModuleRuntimeTest, MetadataBlobsAreKeptOnceUnderTheirMd5) {
    // The temporary path keeps the blob different from those of other tests; bytes registered
    // earlier in the process would make the first call return AlreadyRegistered.
    const std::string blob = "metadata of " + temp.path();
    const std::vector<uint8_t> bytes(blob.begin(), blob.end());
    EXPECT_EQ(ModuleRuntime::RegisterMetadata(bytes), engine::MetadataResult::Registered);
    EXPECT_EQ(ModuleRuntime::RegisterMetadata(bytes), engine::MetadataResult::AlreadyRegistered);
    EXPECT_EQ(ModuleRuntime::RegisterMetadata({}), engine::MetadataResult::Empty);
}

}  // namespace
}  // namespace hotupdate_test
