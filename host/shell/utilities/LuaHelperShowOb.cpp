// The scripts' debug dump of a host object from its type's member list.
#include "host/shell/utilities/LuaHelper.h"
#include "host/shell/utilities/ObMemberList.h"
#include "host/shell/utilities/UtilityTexts.h"
#include "platform/core/Errors.h"

namespace {

// One pass over the list for either fields or properties, keeping the registered order. Obsolete
// members are skipped before the index test, so an obsolete indexed property does not stop the
// dump, whereas a current one throws.
void AppendMembers(std::string& text, const ObTypeInfo& info, const void* value, bool properties) {
    for (const ObMember& member : info.members) {
        if (member.isProperty != properties || member.obsolete) {
            continue;
        }
        if (member.indexed) {
            throw engine::ArgumentError(utility_texts::kObIndexedProperty + member.name);
        }
        const std::optional<std::string> shown = member.read ? member.read(value) : std::nullopt;
        // Members without a reader or a value get no line. Neither does one whose text is exactly
        // "null", even if that is a real string value.
        if (shown && *shown != utility_texts::kObNull) {
            text += member.name + utility_texts::kObMemberSeparator + *shown + "\n";
        }
    }
}

}  // namespace

// A null object yields "null" before its type is looked up, so an unlisted type throws only for a
// real object. The text is built locally, so an exception from AppendMembers leaves no partial
// dump.
std::string LuaHelper::ShowOb(const void* value, std::type_index type) {
    if (value == nullptr) {
        return utility_texts::kObNull;
    }
    const ObTypeInfo* info = ObMemberList::Find(type);
    if (info == nullptr) {
        throw engine::ArgumentError(std::string(utility_texts::kObUnlisted) + type.name());
    }
    std::string text = std::string(utility_texts::kObTypeHead) + info->fullName + "\n";
    text += utility_texts::kObFields;
    text += utility_texts::kObColumns;
    AppendMembers(text, *info, value, false);
    text += utility_texts::kObFieldsEnd;
    text += utility_texts::kObProperties;
    text += utility_texts::kObColumns;
    AppendMembers(text, *info, value, true);
    text += utility_texts::kObEnd;
    return text;
}
