#pragma once

#include "platform/image_picker.h"

namespace brevanta {

// The gallery source on a desktop: a file dialog over the active window, limited to image files. It is
// opened without a nested event loop and awaited. The program installs the picker once at start:
//   setImagePicker(std::make_shared<DesktopImagePicker>(std::make_shared<FileDialogImageChooser>()));
// (installDesktopImagePicker() does exactly that).
class FileDialogImageChooser : public ImageFileChooser
{
public:
    QCoro::Task<QStringList> chooseImageFiles(bool multiple) override;
};

void installDesktopImagePicker();

} // namespace brevanta
