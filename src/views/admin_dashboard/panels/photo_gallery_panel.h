#pragma once

#include "platform/image_picker.h"
#include "views/dashboard_frame.h"
#include "views/widgets/card.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QJsonObject>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace brevanta {

class BusyButton;
class FlowLayout;
class LabelledField;
class ResponsiveBox;
class StatusBadge;

// The tappable box of picked photos: a click, Enter or Space opens the picker sheet.
class PhotoSelectionArea : public QFrame
{
    Q_OBJECT
public:
    explicit PhotoSelectionArea(QWidget *parent = nullptr);

signals:
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

class ElidedLabel;
class NetworkImage;
class PhotoGalleryPanel;

// One uploaded photo of the gallery's grid with its view, edit and delete; kept across reloads and
// brought up to date in place.
class GalleryPhotoTile : public Card
{
    Q_OBJECT
public:
    GalleryPhotoTile(PhotoGalleryPanel *panel, QWidget *parent);

    static QString keyOf(const QJsonObject &photo, int position);
    QString key() const { return m_key; }
    void show(const QJsonObject &photo, int position);

private:
    QString m_key;
    QJsonObject m_photo;
    bool m_shown = false;
    NetworkImage *m_image;
    StatusBadge *m_order;
    ElidedLabel *m_caption;
    ElidedLabel *m_created;
};

// The "Library Photo Gallery" tab: picking and uploading photos with a caption, and the uploaded photos
// with their view, edit and delete, in the order chosen.
class PhotoGalleryPanel : public DashboardTab
{
    Q_OBJECT
public:
    explicit PhotoGalleryPanel(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild() override;

    const QList<PickedImage> &selectedImages() const { return m_selectedImages; }
    bool isUploading() const { return m_isUploading; }
    int galleryColumns() const { return m_columns; }

    void _showPickerBottomSheet();
    QCoro::Task<> _pickSingleImage(ImageSource source);
    QCoro::Task<> _pickMultiImages();
    QCoro::Task<> _handleUpload();
    void _showFullImageModal(const QJsonObject &photo);
    void _showEditDialog(const QJsonObject &photo);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sizeTiles();
    QWidget *buildUploadCard();
    QWidget *buildGalleryCard();
    void rebuildSelection();
    void rebuildGrid();
    void layoutGrid();
    void updateOrderSwitch();
    QCoro::Task<> askPickerSource();
    QCoro::Task<> deletePhoto(QJsonObject photo);
    friend class GalleryPhotoTile;

    LibraryStore *m_store;
    QList<PickedImage> m_selectedImages;
    bool m_isUploading = false;
    int m_columns = 2;

    QVBoxLayout *m_layout = nullptr;
    StatusBadge *m_countBadge = nullptr;
    ResponsiveBox *m_cards = nullptr;
    PhotoSelectionArea *m_selectionArea = nullptr;
    QWidget *m_emptySelection = nullptr;
    QWidget *m_filledSelection = nullptr;
    QLabel *m_selectedCount = nullptr;
    FlowLayout *m_previews = nullptr;
    LabelledField *m_caption = nullptr;
    BusyButton *m_upload = nullptr;
    BusyButton *m_asc = nullptr;
    BusyButton *m_desc = nullptr;
    QWidget *m_emptyGallery = nullptr;
    QWidget *m_grid = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    QList<GalleryPhotoTile *> m_tiles;
    QList<QJsonObject> m_shownPhotos;
};

} // namespace brevanta
