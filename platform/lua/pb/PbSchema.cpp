// The message and enum types the "pb" module knows.
#include "platform/lua/pb/PbSchema.h"

#include <climits>
#include <utility>

#include <google/protobuf/dynamic_message.h>

#include "platform/lua/pb/PbError.h"
#include "platform/lua/pb/PbTexts.h"

namespace engine::pb {

namespace gp = google::protobuf;

// Everything derived from one set of files, replaced as a unit. Descriptors and entries taken from
// it are invalid once a successful Load or a Clear installs another.
struct PbSchema::Built {
    gp::DescriptorPool pool;
    gp::DynamicMessageFactory factory{&pool};  // declared after the pool: destroyed before it
    std::vector<TypeEntry> types;
    // Keys view the full names owned by the pool's descriptors.
    std::map<std::string_view, size_t, std::less<>> byName;

    // The index is taken before the push, so it is the new entry's own position. Indexes stay
    // right when the vector grows, which pointers to entries would not.
    void Add(TypeEntry entry) {
        byName.emplace(entry.FullName(), types.size());
        types.push_back(entry);
    }
    void AddEnum(const gp::EnumDescriptor* type) { Add(TypeEntry{nullptr, type}); }
    // Lists the type itself, then its enums, then its nested messages depth first. The entry types
    // of map fields are nested messages too, so they are listed as well.
    void AddMessage(const gp::Descriptor* type) {
        Add(TypeEntry{type, nullptr});
        for (int i = 0; i < type->enum_type_count(); ++i) {
            AddEnum(type->enum_type(i));
        }
        for (int i = 0; i < type->nested_type_count(); ++i) {
            AddMessage(type->nested_type(i));
        }
    }
    void AddFile(const gp::FileDescriptor* file) {
        for (int i = 0; i < file->enum_type_count(); ++i) {
            AddEnum(file->enum_type(i));
        }
        for (int i = 0; i < file->message_type_count(); ++i) {
            AddMessage(file->message_type(i));
        }
    }
};

namespace {

// Keeps the first error the pool reports while building a file.
class FirstError : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& /*filename*/, const std::string& element,
                  const gp::Message* /*descriptor*/, ErrorLocation /*location*/,
                  const std::string& message) override {
        if (text.empty()) {
            text = element.empty() ? message : element + ": " + message;
        }
    }
    std::string text;
};

}  // namespace

const std::string& PbSchema::TypeEntry::FullName() const {
    return message ? message->full_name() : enumType->full_name();
}

const std::string& PbSchema::TypeEntry::BaseName() const {
    return message ? message->name() : enumType->name();
}

const char* PbSchema::TypeEntry::Kind() const {
    if (!message) {
        return "enum";
    }
    return message->options().map_entry() ? "map" : "message";
}

PbSchema::PbSchema() : built_(std::make_unique<Built>()) {}

PbSchema::~PbSchema() = default;

// Works on copies of the file map and order and commits them only after the new pool is built, so
// each error return leaves the members untouched.
std::optional<std::string> PbSchema::Load(std::string_view bytes) {
    gp::FileDescriptorSet set;
    // ParseFromArray takes its size as an int, so a larger input must be refused before the cast.
    if (bytes.size() > static_cast<size_t>(INT_MAX) ||
        !set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        return std::string(text::kMalformedSet);
    }
    FileMap files = files_;
    std::vector<std::string> order = order_;
    // Views names owned by `set`, which lives until the function returns.
    std::set<std::string_view> seen;
    for (const gp::FileDescriptorProto& file : set.file()) {
        if (!seen.insert(file.name()).second) {
            return Fill(text::kDuplicateFile, {file.name()});
        }
        // A replaced file keeps its old place in the order; only a new name is appended.
        auto [it, added] = files.insert_or_assign(file.name(), file);
        if (added) {
            order.push_back(file.name());
        }
    }
    std::string error;
    std::unique_ptr<Built> built = Build(files, order, error);
    if (!built) {
        return error;
    }
    // A type loses its forgotten mark only if its file is part of this set. Types forgotten from
    // other files stay hidden, although they are rebuilt too.
    for (const TypeEntry& entry : built->types) {
        const gp::FileDescriptor* file =
            entry.message ? entry.message->file() : entry.enumType->file();
        if (seen.count(file->name())) {
            if (auto it = forgotten_.find(entry.FullName()); it != forgotten_.end()) {
                forgotten_.erase(it);
            }
        }
    }
    files_ = std::move(files);
    order_ = std::move(order);
    built_ = std::move(built);
    // The rebuilt entries start unmarked, so the remaining names have to be applied again.
    MarkForgotten();
    return std::nullopt;
}

// Builds every file after the files it imports (an explicit stack: import chains come from outside
// and may be long). A missing import is left for the pool to report.
std::unique_ptr<PbSchema::Built> PbSchema::Build(const FileMap& files,
                                                 const std::vector<std::string>& order,
                                                 std::string& error) {
    auto built = std::make_unique<Built>();
    // kVisiting means the file is on the stack with imports still open; kDone means it is in the
    // pool.
    enum class Mark { kNone, kVisiting, kDone };
    std::map<std::string_view, Mark> marks;
    struct Step {
        const gp::FileDescriptorProto* file;
        int nextImport;
    };
    std::vector<Step> stack;
    for (const std::string& root : order) {
        // The lookup is not checked: Load adds each new name to the map and the order together,
        // and Clear empties both.
        const gp::FileDescriptorProto& rootFile = files.find(root)->second;
        if (marks[rootFile.name()] == Mark::kDone) {
            continue;
        }
        marks[rootFile.name()] = Mark::kVisiting;
        stack.push_back({&rootFile, 0});
        while (!stack.empty()) {
            Step& step = stack.back();
            if (step.nextImport < step.file->dependency_size()) {
                // The counter advances before the import is pushed, so the file resumes at its
                // next import. If a imports b, a is pushed, then b; b is built and popped, and a
                // follows.
                const std::string& import = step.file->dependency(step.nextImport++);
                auto found = files.find(import);
                if (found == files.end()) {
                    continue;
                }
                Mark& mark = marks[found->second.name()];
                // An import that is still being visited lies below on the stack, so the chain has
                // come back to it.
                if (mark == Mark::kVisiting) {
                    error = Fill(text::kImportCycle, {import});
                    return nullptr;
                }
                if (mark == Mark::kNone) {
                    mark = Mark::kVisiting;
                    // The push may move the stack's storage and leave `step` dangling; the loop
                    // must fetch it again before using it.
                    stack.push_back({&found->second, 0});
                }
                continue;
            }
            // Reached once the imports have been walked, so those found in the map are already in
            // the pool.
            FirstError collector;
            const gp::FileDescriptor* file =
                built->pool.BuildFileCollectingErrors(*step.file, &collector);
            if (!file) {
                error = Fill(text::kBuildFailed, {step.file->name(), collector.text});
                return nullptr;
            }
            built->AddFile(file);
            marks[step.file->name()] = Mark::kDone;
            stack.pop_back();
        }
    }
    return built;
}

void PbSchema::Clear() {
    files_.clear();
    order_.clear();
    forgotten_.clear();
    built_ = std::make_unique<Built>();
}

// Records only names the current pool has, without the leading dot, because the marks are matched
// against full names. Forgetting a type twice changes nothing.
void PbSchema::Forget(std::string_view name) {
    if (!name.empty() && name.front() == '.') {
        name.remove_prefix(1);
    }
    if (built_->byName.count(name)) {
        forgotten_.emplace(name);
        MarkForgotten();
    }
}

// Recomputes each flag from the set of names, so it can clear marks as well as set them.
void PbSchema::MarkForgotten() {
    for (TypeEntry& entry : built_->types) {
        entry.forgotten = forgotten_.count(entry.FullName()) != 0;
    }
}

const PbSchema::TypeEntry* PbSchema::Find(std::string_view name) const noexcept {
    if (!name.empty() && name.front() == '.') {
        name.remove_prefix(1);
    }
    auto it = built_->byName.find(name);
    if (it == built_->byName.end()) {
        return nullptr;
    }
    const TypeEntry& entry = built_->types[it->second];
    // Forgotten types stay in the index, so the flag has to be tested after the lookup.
    return entry.forgotten ? nullptr : &entry;
}

const std::vector<PbSchema::TypeEntry>& PbSchema::Types() const noexcept {
    return built_->types;
}

std::unique_ptr<gp::Message> PbSchema::NewMessage(const gp::Descriptor* type) {
    // The factory keeps the prototype and the caller owns the copy made by New. Load and Clear
    // replace the factory, so messages must be gone before either takes effect, and `type` must
    // come from the current pool.
    const gp::Message* prototype = built_->factory.GetPrototype(type);
    if (!prototype) {
        throw PbError(text::kFailure);
    }
    return std::unique_ptr<gp::Message>(prototype->New());
}

}  // namespace engine::pb
