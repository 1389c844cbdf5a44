#include "views/widgets/image_file_dialog.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace brevanta {

QCoro::Task<QStringList> FileDialogImageChooser::chooseImageFiles(bool multiple)
{
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(multiple ? QObject::tr("Choose photos") : QObject::tr("Choose a photo"));
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(imageNameFilters());
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty())
        dialog->setDirectory(pictures.constFirst());
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog || result != QDialog::Accepted)
        co_return {};
    co_return dialog->selectedFiles();
}

void installDesktopImagePicker()
{
    setImagePicker(std::make_shared<DesktopImagePicker>(std::make_shared<FileDialogImageChooser>()));
}

} // namespace brevanta
