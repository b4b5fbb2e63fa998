/*
 * Anchors the probe interface's type by defining its destructor out of line.
 */
#include "tests/hotupdate/modules/PipelineProbe.h"

namespace hotupdate_test {

PipelineProbe::~PipelineProbe() = default;

}  // namespace hotupdate_test
