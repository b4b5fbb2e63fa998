// Fixed texts of the scripts' utility library and the byte, file and component utilities.
#pragma once

namespace utility_texts {
// FileHelper.ReadBytes: "ReadFile Path: {0} ReadFile Error {1}".
inline constexpr const char* kReadFilePath = "ReadFile Path: ";
// Has a space at both ends because it stands between the path and the error text.
inline constexpr const char* kReadFileError = " ReadFile Error ";
// Our own: relative config paths may not leave the config folder.
inline constexpr const char* kConfigPathRefused =
    "FileHelper: the path leaves the Config folder or is absolute: ";
inline constexpr const char* kConfigReadFailed = "FileHelper: could not read ";
inline constexpr const char* kFolderMissing = "FileTool: could not find the folder ";
// A complete message, unlike its neighbours, which end in a space so that a path or type name can
// follow.
inline constexpr const char* kEmptyBuffer = "ABEncoder: the buffer is empty";
inline constexpr const char* kUnknownComponentType = "ComponentUtility: unknown component type ";
}  // namespace utility_texts

namespace utility_texts {
// Has no trailing space, since kParameterHead brings its own. Changing one without the other would
// double or lose the gap.
inline constexpr const char* kOutOfRange =
    "Specified argument was out of the range of valid values.";
inline constexpr const char* kParameterHead = " (Parameter '";
inline constexpr const char* kParameterTail = "')";
// The host name follows, then a colon and the resolver's error if it gave one.
inline constexpr const char* kNoAddress = "getHostByDomain: no address for ";
inline constexpr const char* kNoChild = "SetTFChildActive: no child at ";
}  // namespace utility_texts

namespace utility_texts {
inline constexpr const char* kNoSuchProperty = "SetParticleMain: the main module has no property ";
inline constexpr const char* kNotACurve = "SetParticleMain: the property does not take a curve: ";
}  // namespace utility_texts

namespace utility_texts {
// ShowOb.
inline constexpr const char* kObNull = "null";
// The type's full name and a line break follow; the break is added by ShowOb, not held here.
inline constexpr const char* kObTypeHead = "Ob type is : ";
inline constexpr const char* kObFields = "fields:\n";
// Printed twice, once under each heading.
inline constexpr const char* kObColumns = "name     value\n";
// Joins name and value, so a member hp with the value 5 reads "hp -- 5".
inline constexpr const char* kObMemberSeparator = " -- ";
inline constexpr const char* kObFieldsEnd = "--------\n";
inline constexpr const char* kObProperties = "propertys:\n";
inline constexpr const char* kObEnd = "-------------------\n";
// Followed by the name of the first indexed member that is not obsolete.
inline constexpr const char* kObIndexedProperty = "ShowOb: the property needs index arguments: ";
// Followed by type_index::name(), whose spelling depends on the compiler and may not match the
// registered full name.
inline constexpr const char* kObUnlisted = "ShowOb: no member list for the type ";
}  // namespace utility_texts
