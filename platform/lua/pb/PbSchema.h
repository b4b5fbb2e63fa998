// The message and enum types the "pb" module knows: the files of every loaded descriptor set, built
// into one libprotobuf descriptor pool with a factory of dynamic messages.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>

namespace engine::pb {

class PbSchema {
public:
    // One type in load order; exactly one of the two descriptors is set.
    struct TypeEntry {
        const google::protobuf::Descriptor* message = nullptr;
        const google::protobuf::EnumDescriptor* enumType = nullptr;
        bool forgotten = false;

        const std::string& FullName() const;
        const std::string& BaseName() const;
        // "message", "enum" or "map" (the entry type of a map field).
        const char* Kind() const;
    };

    PbSchema();
    ~PbSchema();
    PbSchema(const PbSchema&) = delete;
    PbSchema& operator=(const PbSchema&) = delete;

    // Merges the files of a serialized descriptor set; a file replaces a loaded one of the same
    // name and the whole pool is rebuilt. On failure returns the reason and the schema stays as it
    // was.
    std::optional<std::string> Load(std::string_view bytes);

    // Forgets every type.
    void Clear();

    // Makes one type unknown to lookups by name until a later load defines it again; messages that
    // contain it keep encoding and decoding it.
    void Forget(std::string_view name);

    // A known type by full name, with or without the leading dot; nullptr when unknown or
    // forgotten. Never allocates, so script-facing code may call it anywhere.
    const TypeEntry* Find(std::string_view name) const noexcept;

    // Every type, forgotten ones included (marked), in load order.
    const std::vector<TypeEntry>& Types() const noexcept;

    // A new empty message of a type of this schema; the schema must outlive it.
    std::unique_ptr<google::protobuf::Message> NewMessage(const google::protobuf::Descriptor* type);

private:
    struct Built;
    using FileMap = std::map<std::string, google::protobuf::FileDescriptorProto, std::less<>>;

    static std::unique_ptr<Built> Build(const FileMap& files, const std::vector<std::string>& order,
                                        std::string& error);
    void MarkForgotten();

    FileMap files_;
    std::vector<std::string> order_;  // file names in the order they were first loaded
    std::set<std::string, std::less<>> forgotten_;
    std::unique_ptr<Built> built_;
};

}  // namespace engine::pb
