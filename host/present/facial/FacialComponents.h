// Registration of the facial-expression package's components by type name (scenes carry them).
#pragma once

namespace FacialExpression {

// FacialExpression, NormalFacialExpression, BasePart, Transform2dPart, Transform3dPart,
// PupilPart, FacePart, each as "FacialExpression.<class>".
void RegisterComponents();

}  // namespace FacialExpression
