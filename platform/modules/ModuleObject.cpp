/*
 * Gives ModuleObject's virtual destructor its single definition, outside the header.
 */
#include "platform/modules/ModuleObject.h"

namespace engine {

ModuleObject::~ModuleObject() = default;

}  // namespace engine
