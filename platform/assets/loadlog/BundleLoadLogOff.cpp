// The bundle load log of every build but the test trees: nothing happens, nothing is read.
#include "platform/assets/BundleLoadLog.h"

namespace engine {

void RecordBundleOpen(const std::string&) {}

}  // namespace engine
