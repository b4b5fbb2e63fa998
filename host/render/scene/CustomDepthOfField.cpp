/*
 * Passes each of the four parameters to Track, in declaration order.
 */
#include "host/render/scene/CustomDepthOfField.h"

namespace KVRS::Rendering {

CustomDepthOfField::CustomDepthOfField() {
    Track(enabled);
    Track(gaussianStart);
    Track(gaussianEnd);
    Track(blurRadius);
}

}  // namespace KVRS::Rendering
