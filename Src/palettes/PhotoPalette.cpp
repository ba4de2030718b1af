/*
 * Shows one photo, read from photoLocation, in the preview palette and fits it to the picture
 * item. The init message sets up the resizer and calls LoadPhoto. Each user-update message of the
 * picture item draws through DrawPhoto, which takes its scale and origin from PlacePhotoInItem and
 * turns the image by quarterTurns. A resize only invalidates the picture item, so the next update
 * redraws it at the new size. LoadPhoto has to be called again after photoLocation changes.
 */
#include "palettes/PhotoPalette.hpp"

#include <algorithm>
#include <cmath>

#include "GX/Image.hpp"
#include "Graphics/UserItemUpdateNativeContext.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/PaletteGuids.hpp"
#include "frame/Survanto.hpp"
#include "framework/AngleConstants.hpp"
#include "photos/PhotoFiles.hpp"
#include "photos/PhotoImages.hpp"

// Worked example with an item of 200 x 100 and a photo of 400 x 300. With 0 turns, s = min(0.5,
// 0.333) = 0.333 and the corner lands at (100 - 66.7, 50 - 50) = (33.3, 0), giving a centred 133 x
// 100 picture. With 1 turn, s = min(200/300, 100/400) = 0.25 and the corner lands at (100 - 37.5,
// 50 + 50) = (62.5, 100), the left and bottom of the turned, centred box.
PhotoPlacement PlacePhotoInItem(double itemWidth, double itemHeight, double width, double height, std::int32_t quarterTurns)
{
    const std::int32_t t = ReducedTurns(quarterTurns);
    const bool upright = t % 2 == 0;
    // On a side turn the photo's height must fit the item's width, and its width the item's
    // height.
    const double s =
        upright ? std::min(itemWidth / width, itemHeight / height) : std::min(itemWidth / height, itemHeight / width);
    const double cx = itemWidth / 2;
    const double cy = itemHeight / 2;
    switch (t)
    {
        case 1: return {s, cx - height / 2 * s, cy + width / 2 * s};
        case 2: return {s, cx + width / 2 * s, cy + height / 2 * s};
        case 3: return {s, cx + height / 2 * s, cy - width / 2 * s};
        default: return {s, cx - width / 2 * s, cy - height / 2 * s};
    }
}

PhotoPalette::PhotoPalette()
{
    SetDialogId(DialogId);
    SetPaletteGuid(photoPaletteGuid);
}

PhotoPalette::~PhotoPalette() = default;

std::int16_t PhotoPalette::DialogCallback(std::int16_t message, std::int16_t dialogId, std::int16_t item, std::intptr_t data)
{
    if (message == DG::MsgInit)
    {
        InitPalette();
        return 0;
    }
    // Init is handled above this test whatever dialog it names; every other message is handled
    // only for this palette.
    if (dialogId != GetDialogId()) return 0;
    switch (message)
    {
        case DG::MsgClose:
            // With no main object loaded, closing syncs no button.
            if (Survanto* survanto = theSurvanto.load()) survanto->SyncPhotoPreviewButton(true);
            break;
        case DG::MsgClick:
            if (item == DG::CloseBox) return DG::CloseBox;
            break;
        case DG::MsgResize:
            resizer.Resize(false);
            DG::InvalidateItem(GetDialogId(), PictureItem);
            break;
        case DG::MsgUserUpdate:
            if (item == PictureItem) DrawPhoto(reinterpret_cast<const DG::UserUpdateData*>(data));
            break;
        default: break;
    }
    return 0;
}

void PhotoPalette::InitPalette()
{
    // Without this the picture item gets no user-update messages, and nothing is drawn.
    DG::EnableMessage(GetDialogId(), DG::AllItems, DG::MsgUserUpdate);
    resizer.ClearItems();
    resizer.Attach(GetDialogId());
    resizer.AddItem(GetDialogId(), PictureItem, 0, 0, 1, 1);
    resizer.AddItem(GetDialogId(), NameItem, 0, 0, 1, 0);
    LoadPhoto();
}

void PhotoPalette::LoadPhoto()
{
    // The photo is cleared first, so a failed read or an empty location leaves no earlier photo
    // and shows an empty name.
    picture.reset();
    GS::UniString name;
    if (!photoLocation.IsEmpty())
    {
        name = PhotoNameOf(photoLocation);
        picture = ReadPhoto(photoLocation);
    }
    DG::SetItemText(GetDialogId(), NameItem, name);
    DG::InvalidateItem(GetDialogId(), PictureItem);
}

void PhotoPalette::DrawPhoto(const DG::UserUpdateData* data)
{
    if (picture == nullptr || data == nullptr || data->picture == nullptr) return;
    NewDisplay::UserItemUpdateNativeContext context(data);
    // abs keeps the height positive whichever of top and bottom is larger.
    DrawPhoto(context, data->rect.right - data->rect.left, std::abs(data->rect.top - data->rect.bottom));
}

void PhotoPalette::DrawPhoto(NewDisplay::NativeContext& context, double itemWidth, double itemHeight)
{
    if (picture == nullptr) return;
    const double width = GXGetGSPixMapWidth(picture.get());
    const double height = GXGetGSPixMapHeight(picture.get());
    // A photo or an item without pixels has nothing to fit.
    if (itemWidth <= 0 || itemHeight <= 0 || width <= 0 || height <= 0) return;
    const PhotoPlacement placement = PlacePhotoInItem(itemWidth, itemHeight, width, height, quarterTurns);
    // The white fill covers the margins the fitted photo leaves.
    context.FillRect(0, 0, static_cast<float>(itemWidth), static_cast<float>(itemHeight), Gfx::Color(255, 255, 255, 255));
    const NewDisplay::NativeImage image = GX::Image(picture.get()).ToNativeImage(1.0, false);
    // The angle uses the unreduced turn count, while the placement uses the reduced one; both give
    // the same picture.
    context.DrawImage(image, static_cast<float>(placement.scale), static_cast<float>(placement.scale),
                      static_cast<float>(-quarterTurns * HalfPi), static_cast<float>(placement.x),
                      static_cast<float>(placement.y), false, 1.0, NewDisplay::ImageFiltering::Smooth,
                      NewDisplay::BlitEffect::None);
}
