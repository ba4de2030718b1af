#pragma once
#include <cstdint>

// The curve palette's items. Item numbers double as values: the method, the
// segment or plane step, the dimension and the closure are the numbers of the
// items that choose them.
namespace CurvePaletteItems
{

enum Item : std::int16_t
{
    CreateItem = 1,
    CancelItem = 2,
    Dimension2DItem = 3,
    Dimension3DItem = 4,
    OpenItem = 5,
    ClosedItem = 6,
    FirstSeparatorItem = 7,
    EndPointMethodItem = 8,
    TwoPointMethodItem = 9,
    SplineMethodItem = 10,
    PlaneMethodItem = 11,
    SecondSeparatorItem = 12,
    FirstStepItem = 13,
    SecondStepItem = 14,
    ThirdStepItem = 15,
    FourthStepItem = 16,
    ThirdSeparatorItem = 17,
    PromptItem = 18,
    CeilingMethodItem = 19,
    LastItem = CeilingMethodItem,

    // What the step items mean for the methods that name them.
    StraightStepItem = FirstStepItem,
    TangentialArcStepItem = SecondStepItem,
    TwoPointArcStepItem = ThirdStepItem,
    StraightSideStepItem = FirstStepItem,
    ArcSideStepItem = SecondStepItem,
    SplinePointStepItem = FirstStepItem,
    HorizontalPlaneStepItem = FirstStepItem,
    GeneralPlaneStepItem = SecondStepItem,
    VerticalPlaneStepItem = ThirdStepItem,
};

}  // namespace CurvePaletteItems
