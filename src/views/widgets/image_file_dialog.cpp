#include "views/widgets/image_file_dialog.h"

#include "views/widgets/overlay.h"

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
    // The dialog deletes itself as it closes, before a wait on one of its own signals would resume: the
    // files are taken while it closes, and the wait is on a relay of ours, which a dialog that goes with
    // its window answers too.
    auto chosen = std::make_shared<QStringList>();
    detail::OverlayResultRelay relay;
    QObject::connect(dialog, &QDialog::finished, &relay, [dialog, chosen](int result) {
        if (dialog && result == QDialog::Accepted)
            *chosen = dialog->selectedFiles();
    });
    QObject::connect(dialog, &QDialog::finished, &relay, &detail::OverlayResultRelay::done);
    QObject::connect(dialog, &QObject::destroyed, &relay, [r = &relay] { emit r->done(QDialog::Rejected); });
    dialog->open();
    co_await qCoro(&relay, &detail::OverlayResultRelay::done);
    co_return *chosen;
}

void installDesktopImagePicker()
{
    setImagePicker(std::make_shared<DesktopImagePicker>(std::make_shared<FileDialogImageChooser>()));
}

} // namespace brevanta
