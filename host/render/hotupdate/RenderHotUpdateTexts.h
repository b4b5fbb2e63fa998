// Fixed texts of the render runtime's meeting points with its hot-update module.
#pragma once

namespace KVRS::Rendering::texts {

// The module the pipeline's own types are looked up in.
inline constexpr const char* kPipelineAssembly = "Dramsel.RUZE.Runtime";
// "cannot find type " + typeFullName + " in Dramsel.RUZE.Runtime.dll"
inline constexpr const char* kCannotFindTypePrefix = "cannot find type ";
inline constexpr const char* kCannotFindTypeSuffix = " in Dramsel.RUZE.Runtime.dll";

}  // namespace KVRS::Rendering::texts
