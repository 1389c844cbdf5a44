/*
 * Shows the library's gallery photos and lets the user pick, upload, edit and delete them. Picking
 * runs from the selection area through a sheet to the image picker, which appends to
 * m_selectedImages; rebuildSelection() then redraws the previews, and _handleUpload() sends a copy
 * of that list to the store. The gallery side runs the other way: rebuild() reads the store's
 * state and rebuildGrid() reuses or creates one tile per photo. A tile's buttons call back into
 * the panel. The picking, uploading and deleting coroutines test a QPointer after each wait before
 * they use the panel again.
 */
#include "views/admin_dashboard/panels/photo_gallery_panel.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/icons.h"
#include "theme/keyboard_focus.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/admin_dashboard/panels/panel_parts.h"
#include "views/widgets/action_sheet.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/empty_state.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/network_image.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevanta {

using namespace panel_parts;

namespace {

// Both ways of picking pass these options, so single and multiple picks are treated alike.
constexpr ImagePickOptions pickOptions {1920, 1080, 85};
// Used for the grid's spacing and again in sizeTiles(); the tile width comes out wrong if the two
// differ.
constexpr int tileGap = 16;

// Gives an id only when the JSON holds a number. deletePhoto() stops at once without one, before
// it asks anything.
std::optional<int> photoId(const QJsonObject &photo)
{
    const QJsonValue id = photo.value(QStringLiteral("id"));
    return id.isDouble() ? _parseNullableInt(id) : std::nullopt;
}

QString captionOf(const QJsonObject &photo)
{
    return textOr(photo.value(QStringLiteral("caption")), QString());
}

QUrl photoUrl(const QJsonObject &photo)
{
    return QUrl(resolveImageUrl(textOr(photo.value(QStringLiteral("image_url")), QString())));
}

} // namespace

PhotoSelectionArea::PhotoSelectionArea(QWidget *parent)
    : QFrame(parent)
{
    // Lets the area take focus by Tab as well as by click; without it keyPressEvent() would never
    // be reached from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(140);
    setAccessibleName(QStringLiteral("Select photos"));
    AppTheme::setStyleProperty(this, "panel", QStringLiteral("field"));
}

// Acts on release, and only if the pointer is still inside, so a press can be called off by
// dragging out of the area.
void PhotoSelectionArea::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        emit activated();
}

void PhotoSelectionArea::keyPressEvent(QKeyEvent *event)
{
    // Return is the main key and Enter the one on the number pad. A handled key returns before the
    // base class, so it does not travel on to the parent.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit activated();
        return;
    }
    QFrame::keyPressEvent(event);
}

void PhotoSelectionArea::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (KeyboardFocus::showsRing(this)) {
        QPainter painter(this);
        // Drawn after the frame so that it lies on top, and drawn in by one pixel on each side to
        // stay inside the widget.
        AppTheme::paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), AppTheme::fieldRadius);
    }
}

// Builds both cards before anything is filled in, because the rebuild functions write to widgets
// that the card builders create.
PhotoGalleryPanel::PhotoGalleryPanel(LibraryStore *store, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(AppTheme::spaceXl);
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(AppTheme::spaceXs);
    titles->addWidget(plainLabel(QStringLiteral("Library Photo Gallery"), this,
                                 QStringLiteral("galleryTitle"), true,
                                 {.style = AppTheme::TextStyle::HeadlineMedium}));
    titles->addWidget(plainLabel(
        QStringLiteral("Upload photos of your study hall, reading rooms, amenities, and "
                       "infrastructure for prospective students."),
        this, {}, true, {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")}));
    header->addLayout(titles, 1);
    m_countBadge = new StatusBadge(QStringLiteral("0 Photo(s)"), AppTheme::primary(), this);
    m_countBadge->setObjectName(QStringLiteral("galleryCountBadge"));
    header->addWidget(m_countBadge, 0, Qt::AlignTop);
    m_layout->addLayout(header);

    m_cards = new ResponsiveBox(800, ResponsiveBox::Measure::Window, this);
    m_cards->setSpacings(AppTheme::spaceXl, AppTheme::spaceXl);
    m_cards->setAlignments(Qt::AlignTop, {});
    m_cards->addWidget(buildUploadCard(), 2);
    m_cards->addWidget(buildGalleryCard(), 4);
    m_layout->addWidget(m_cards);
    m_layout->addStretch();

    // The first call hides one of the two selection views, the second shows the photos the store
    // already holds. The load started afterwards does not hold up this first picture.
    rebuildSelection();
    rebuild();
    // Its own load, besides the frame's load of the tab.
    m_store->loadGalleryPhotos();
}

// Makes the selection area with two views inside it, one for no pictures and one for some;
// rebuildSelection() shows one of them at a time. The caption field and the upload button stand
// below.
QWidget *PhotoGalleryPanel::buildUploadCard()
{
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("galleryUploadCard"));
    auto *layout = card->contentLayout();
    layout->setSpacing(AppTheme::spaceL);
    layout->addWidget(plainLabel(QStringLiteral("Upload Library Photos"), card, {}, true,
                                 {.style = AppTheme::TextStyle::TitleLarge}));

    m_selectionArea = new PhotoSelectionArea(card);
    m_selectionArea->setObjectName(QStringLiteral("photoSelectionArea"));
    connect(m_selectionArea, &PhotoSelectionArea::activated, this,
            &PhotoGalleryPanel::_showPickerBottomSheet);
    auto *areaLayout = new QVBoxLayout(m_selectionArea);
    areaLayout->setContentsMargins(AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL);

    m_emptySelection = new QWidget(m_selectionArea);
    // Covers the icon and texts inside too, so a click on them reaches the selection area and
    // opens the picker.
    m_emptySelection->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *emptyLayout = new QVBoxLayout(m_emptySelection);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    emptyLayout->addWidget(
        iconPictureLabel(QStringLiteral("add_photo_alternate"), AppTheme::primary(), 36, m_emptySelection), 0,
        Qt::AlignHCenter);
    auto *clickText = plainLabel(QStringLiteral("Click to select photo(s) from gallery or camera"),
                                 m_emptySelection, {}, true, {.style = AppTheme::TextStyle::BodyLarge});
    clickText->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(clickText);
    auto *supports = plainLabel(
        QStringLiteral("Supports selecting multiple photos at once (JPG, PNG, WebP Max 4MB each)"),
        m_emptySelection, {}, true,
        {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")});
    supports->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(supports);
    areaLayout->addWidget(m_emptySelection);

    // Not made transparent as a whole like the empty view, because it holds the clear button and
    // the remove buttons, which need their clicks. Its plain labels are made transparent one by
    // one instead.
    m_filledSelection = new QWidget(m_selectionArea);
    auto *filledLayout = new QVBoxLayout(m_filledSelection);
    filledLayout->setContentsMargins(0, 0, 0, 0);
    filledLayout->setSpacing(AppTheme::spaceM);
    auto *countRow = new QHBoxLayout;
    m_selectedCount = plainLabel({}, m_filledSelection, QStringLiteral("selectedCount"), true,
                                 {.style = AppTheme::TextStyle::BodyLarge});
    m_selectedCount->setAttribute(Qt::WA_TransparentForMouseEvents);
    countRow->addWidget(m_selectedCount, 1);
    auto *clear = new BusyButton(QStringLiteral("Clear All"), BusyButton::Variant::Text, m_filledSelection);
    clear->setObjectName(QStringLiteral("clearSelectionButton"));
    AppTheme::setStyleProperty(clear, "tone", QStringLiteral("error"));
    // Drops only the pictures; a caption already typed stays.
    connect(clear, &QPushButton::clicked, this, [this] {
        m_selectedImages.clear();
        rebuildSelection();
    });
    countRow->addWidget(clear);
    filledLayout->addLayout(countRow);
    auto *previewBox = new QWidget(m_filledSelection);
    previewBox->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Filled by rebuildSelection(), which finds the parent for new previews through this layout.
    m_previews = new FlowLayout(previewBox, AppTheme::spaceS, AppTheme::spaceS);
    filledLayout->addWidget(previewBox);
    auto *more = plainLabel(QStringLiteral("+ Click to add more photos"), m_filledSelection,
                            QStringLiteral("addMoreLine"), true,
                            {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")});
    more->setAttribute(Qt::WA_TransparentForMouseEvents);
    filledLayout->addWidget(more);
    areaLayout->addWidget(m_filledSelection);
    layout->addWidget(m_selectionArea);

    m_caption = new LabelledField(QStringLiteral("photoCaption"),
                                  QStringLiteral("Photo Caption / Label (Optional)"), card);
    m_caption->setPlaceholder(QStringLiteral("e.g. Silent Reading Zone / AC Hall"));
    layout->addWidget(m_caption);

    m_upload = new BusyButton(QStringLiteral("Upload Selected Photo"), card);
    m_upload->setObjectName(QStringLiteral("uploadPhotosButton"));
    m_upload->setMinimumHeight(46);
    m_upload->setBusyText(QStringLiteral("Uploading..."));
    Icons::setLeadingIcon(m_upload, QStringLiteral("cloud_upload"), AppTheme::onPrimary(), 20);
    m_upload->setAction([this] { return _handleUpload(); });
    // Submitting the caption field goes through the button's click(), so it takes the same path as
    // the mouse and does nothing while the button is disabled.
    connect(m_caption, &FormField::submitted, m_upload, &QPushButton::click);
    layout->addWidget(m_upload);
    return card;
}

// Puts the order switch, the empty notice and the grid in one card. Notice and grid are both
// created here, and rebuildGrid() decides which of them shows.
QWidget *PhotoGalleryPanel::buildGalleryCard()
{
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("galleryGridCard"));
    auto *layout = card->contentLayout();
    layout->setSpacing(AppTheme::spaceL);
    auto *head = new QHBoxLayout;
    head->addWidget(plainLabel(QStringLiteral("Uploaded Gallery Photos"), card, {}, true,
                               {.style = AppTheme::TextStyle::TitleLarge}),
                    1);
    auto *order = new QFrame(card);
    order->setObjectName(QStringLiteral("galleryOrderSwitch"));
    AppTheme::setStyleProperty(order, "segmented", true);
    auto *orderRow = new QHBoxLayout(order);
    orderRow->setContentsMargins(2, 2, 2, 2);
    orderRow->setSpacing(2);
    m_asc = new BusyButton(QStringLiteral("ASC"), order);
    m_asc->setObjectName(QStringLiteral("orderAscButton"));
    m_desc = new BusyButton(QStringLiteral("DESC"), order);
    m_desc->setObjectName(QStringLiteral("orderDescButton"));
    // A tap on either part loads again, also on the part already chosen.
    connect(m_asc, &QPushButton::clicked, this,
            [this] { m_store->loadGalleryPhotos(QStringLiteral("asc")); });
    connect(m_desc, &QPushButton::clicked, this,
            [this] { m_store->loadGalleryPhotos(QStringLiteral("desc")); });
    orderRow->addWidget(m_asc);
    orderRow->addWidget(m_desc);
    head->addWidget(order);
    layout->addLayout(head);

    auto *empty = new EmptyState(card);
    empty->setObjectName(QStringLiteral("galleryEmpty"));
    empty->setText(
        {QStringLiteral("photo_library"), QStringLiteral("No Gallery Photos Uploaded Yet"),
         QStringLiteral("Use the form to upload pictures of your study halls, amenities, and reading "
                        "rooms.")});
    m_emptyGallery = empty;
    layout->addWidget(m_emptyGallery);
    m_grid = new QWidget(card);
    m_grid->setObjectName(QStringLiteral("galleryGrid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(tileGap);
    // The grid's width can change without the panel being resized, so its own resize events are
    // watched to keep the tile heights in step.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid);
    return card;
}

// Margins and columns have separate limits: a 700 pixel window has the narrow margin of 12 but
// already two columns, and from 800 on the margin is 24.
void PhotoGalleryPanel::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    const int windowWidth = window()->width();
    const int margin = windowWidth < 800 ? 12 : 24;
    m_layout->setContentsMargins(margin, margin, margin, margin);
    const int columns = windowWidth >= 600 ? 2 : 1;
    // The tiles are placed again only when the number of columns changes. Other width changes
    // reach the tile heights through eventFilter().
    if (columns != m_columns) {
        m_columns = columns;
        layoutGrid();
    }
}

bool PhotoGalleryPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed here; it still goes to the base class and on to the grid.
    if (watched == m_grid && event->type() == QEvent::Resize)
        sizeTiles();
    return DashboardTab::eventFilter(watched, event);
}

void PhotoGalleryPanel::sizeTiles()
{
    // Tiles keep their shape: 1.05 times as wide as high.
    const int tileWidth = (m_grid->width() - (m_columns - 1) * tileGap) / std::max(1, m_columns);
    // A 900 pixel grid with two columns gives (900 - 16) / 2 = 442 per tile and a height of 420,
    // the fraction being cut. Below a width of 210 the minimum height of 200 takes over and the
    // shape is no longer kept.
    for (auto *tile : std::as_const(m_tiles))
        tile->setFixedHeight(std::max(200, static_cast<int>(tileWidth / 1.05)));
}

// Brings the page in line with the store. The badge and the order switch are refreshed on each
// call, the tiles only when there is something to change.
void PhotoGalleryPanel::rebuild()
{
    m_countBadge->setText(QString::number(read().staffMedia().galleryPhotos.size())
                          + QStringLiteral(" Photo(s)"));
    updateOrderSwitch();
    // Comparing with the list last shown spares the tiles when another part of the store changed.
    // The test for no tiles lets the first call through even when both lists are empty, so that
    // the empty notice gets shown.
    if (read().staffMedia().galleryPhotos != m_shownPhotos || m_tiles.isEmpty())
        rebuildGrid();
}

void PhotoGalleryPanel::updateOrderSwitch()
{
    // The switch follows the order held by the store, not the button last clicked.
    const bool ascending = read().staffMedia().galleryOrder == QLatin1String("asc");
    m_asc->setVariant(ascending ? BusyButton::Variant::Raised : BusyButton::Variant::Text);
    m_desc->setVariant(read().staffMedia().galleryOrder == QLatin1String("desc") ? BusyButton::Variant::Raised
                                                                                 : BusyButton::Variant::Text);
    m_asc->setProperty("selected", ascending);
    m_desc->setProperty("selected", !ascending);
}

// Draws everything that depends on m_selectedImages. It must run after each change to that list,
// because the previews' remove buttons carry positions in it.
void PhotoGalleryPanel::rebuildSelection()
{
    const int count = static_cast<int>(m_selectedImages.size());
    m_emptySelection->setVisible(count == 0);
    m_filledSelection->setVisible(count > 0);
    m_selectedCount->setText(QString::number(count) + QStringLiteral(" Photo(s) Selected"));
    // All previews are made anew instead of patched, so that their numbers match the list again.
    m_previews->clear();
    QWidget *box = m_previews->parentWidget();
    for (int i = 0; i < count; ++i) {
        auto *preview = new QWidget(box);
        preview->setFixedSize(70, 70);
        auto *image = new NetworkImage(preview);
        image->setGeometry(0, 0, 70, 70);
        image->setFit(NetworkImage::Fit::Cover);
        image->setCornerRadius(8);
        // Decoded from the picked bytes in memory, so the preview needs no upload; bytes that
        // cannot be decoded give a null image.
        image->setImage(QImage::fromData(m_selectedImages.at(i).bytes));
        auto *remove = new QToolButton(preview);
        remove->setObjectName(QStringLiteral("removeSelected%1").arg(i));
        remove->setAccessibleName(QStringLiteral("Remove ") + m_selectedImages.at(i).fileName);
        remove->setIcon(Icons::icon(QStringLiteral("cancel"), AppTheme::errorColor(), 18));
        remove->setAutoRaise(true);
        // Puts the 22 pixel button in the top right corner: it runs from x = 46 to 68, two pixels
        // short of the preview's right edge.
        remove->setGeometry(70 - 24, 2, 22, 22);
        // The position is fixed when the button is made. After the first of three pictures is
        // removed, the former second one gets a new button with position 0 from the rebuild.
        connect(remove, &QToolButton::clicked, this, [this, i] {
            // The position is checked against the list as it is at the click, since removeAt()
            // must not be given one past the end.
            if (i < m_selectedImages.size())
                m_selectedImages.removeAt(i);
            rebuildSelection();
        });
        m_previews->addWidget(preview);
        // A child created under a parent that is already visible stays hidden until it is shown.
        preview->show();
    }
    // None or one selected gives the singular text; three give "Upload Selected 3 Photos".
    m_upload->setText(count <= 1 ? QStringLiteral("Upload Selected Photo")
                                 : QStringLiteral("Upload Selected ") + QString::number(count)
                              + QStringLiteral(" Photos"));
}

// Matches the store's photos with the existing tiles by key, in the new order. Tiles are updated,
// created or retired here, and then all are placed again by layoutGrid().
void PhotoGalleryPanel::rebuildGrid()
{
    // The copy is what rebuild() compares with next time, so it must be taken whenever the tiles
    // are brought up to date.
    m_shownPhotos = read().staffMedia().galleryPhotos;
    // Tiles are kept by photo: a reload brings each up to date in place, so a focused button keeps its
    // focus; only the tiles of photos that went are deleted.
    QHash<QString, GalleryPhotoTile *> kept;
    for (GalleryPhotoTile *tile : std::as_const(m_tiles))
        kept.insert(tile->key(), tile);
    QList<GalleryPhotoTile *> tiles;
    for (int i = 0; i < m_shownPhotos.size(); ++i) {
        const QJsonObject &photo = m_shownPhotos.at(i);
        const QString key = GalleryPhotoTile::keyOf(photo, i);
        // Taking the tile out of the hash marks it as used; whatever is left there after the loop
        // belongs to no current photo. A null result means the photo is new.
        GalleryPhotoTile *tile = kept.take(key);
        if (!tile)
            tile = new GalleryPhotoTile(this, m_grid);
        // Called for reused tiles as well, since their photo or their place may have changed.
        tile->show(photo, i);
        tiles.append(tile);
    }
    for (GalleryPhotoTile *gone : std::as_const(kept)) {
        m_gridLayout->removeWidget(gone);
        // Later: the tile may hold the button whose click brought us here.
        gone->hide();
        gone->deleteLater();
    }
    m_tiles = tiles;
    // Notice and grid exclude each other, so an empty gallery does not leave an empty grid in the
    // card.
    m_emptyGallery->setVisible(m_shownPhotos.isEmpty());
    m_grid->setVisible(!m_shownPhotos.isEmpty());
    // Must come after m_tiles is replaced, because it places and sizes the tiles found there.
    layoutGrid();
}

void PhotoGalleryPanel::layoutGrid()
{
    // Fills row by row: with two columns the tile at index 3 goes to row 1, column 1. Adding a
    // widget that is already in the layout moves it, so reused tiles need no removal first.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_gridLayout->addWidget(m_tiles.at(i), i / m_columns, i % m_columns);
    // Covers both possible columns each time. After a change from two to one, the second must lose
    // its stretch or it would keep a share of the width while empty.
    for (int c = 0; c < 2; ++c)
        m_gridLayout->setColumnStretch(c, c < m_columns ? 1 : 0);
    // The tile width depends on the column count, which can change while the grid's own width does
    // not.
    sizeTiles();
}

// Builds the fixed parts of a tile without any photo data; show() fills them in and may be called
// again for the same tile.
GalleryPhotoTile::GalleryPhotoTile(PhotoGalleryPanel *panel, QWidget *parent)
    : Card(parent, false)
{
    auto *layout = contentLayout();
    layout->setContentsMargins(0, 0, 0, AppTheme::spaceS);
    layout->setSpacing(AppTheme::spaceXs);
    m_image = new NetworkImage(this);
    m_image->setObjectName(QStringLiteral("photoImage"));
    m_image->setFit(NetworkImage::Fit::Cover);
    m_image->setCornerRadius(AppTheme::cardRadius);
    m_image->setFailureIcon(QStringLiteral("broken_image"), AppTheme::mutedText());
    m_image->setMinimumHeight(80);
    layout->addWidget(m_image, 1);
    // The badge is a child of the picture and in no layout, so it floats over the picture at the
    // place given below.
    m_order = new StatusBadge(QString(), AppTheme::background(), m_image);
    m_order->setObjectName(QStringLiteral("photoOrder"));
    m_order->setLook(StatusBadge::Look::Filled);
    m_order->move(8, 8);
    m_caption = new ElidedLabel(this);
    m_caption->setObjectName(QStringLiteral("photoCaption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_caption->setContentsMargins(AppTheme::spaceS, 0, AppTheme::spaceS, 0);
    layout->addWidget(m_caption);
    m_created = new ElidedLabel(this);
    AppTheme::setStyleProperty(m_created, "tone", QStringLiteral("muted"));
    m_created->setContentsMargins(AppTheme::spaceS, 0, AppTheme::spaceS, 0);
    layout->addWidget(m_created);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(AppTheme::spaceS, 0, AppTheme::spaceS, 0);
    buttons->setSpacing(AppTheme::spaceXs);
    // The object name doubles as the key by which the click handler picks the action. A null tone
    // leaves the button in its default look.
    const struct
    {
        const char *name;
        QString text;
        const char *tone;
    } specs[] = {{"viewPhotoButton", QStringLiteral("View"), nullptr},
                 {"editPhotoButton", QStringLiteral("Edit"), "warning"},
                 {"deletePhotoButton", QStringLiteral("Del"), "error"}};
    // The handlers hold a guarded pointer, so a click that comes after the panel is gone does
    // nothing.
    QPointer<PhotoGalleryPanel> owner(panel);
    for (const auto &spec : specs) {
        auto *button = new BusyButton(spec.text, BusyButton::Variant::Outlined, this);
        button->setObjectName(QString::fromLatin1(spec.name));
        if (spec.tone)
            AppTheme::setStyleProperty(button, "tone", QString::fromLatin1(spec.tone));
        buttons->addWidget(button, 1);
        const QString name = button->objectName();
        // m_photo is read at the time of the click, not captured, so a tile that was updated in
        // place acts on its current photo.
        connect(button, &QPushButton::clicked, this, [this, owner, name] {
            if (!owner)
                return;
            if (name == QLatin1String("viewPhotoButton"))
                owner->_showFullImageModal(m_photo);
            else if (name == QLatin1String("editPhotoButton"))
                owner->_showEditDialog(m_photo);
            else
                owner->deletePhoto(m_photo);
        });
    }
    layout->addLayout(buttons);
}

// The "#" keeps places apart from ids: a photo with the id text "3" has the key "3", one without
// an id at place 3 has "#3". Keys by place follow the position, so such a tile may take over
// another photo after a reload.
QString GalleryPhotoTile::keyOf(const QJsonObject &photo, int position)
{
    const QJsonValue id = photo.value(QStringLiteral("id"));
    // A photo without an id is told apart by its place.
    return isPresent(id) ? asText(id) : QStringLiteral("#%1").arg(position);
}

// Hides QWidget::show(): on a tile this name fills in a photo and does not change visibility,
// which is left to the grid's layout.
void GalleryPhotoTile::show(const QJsonObject &photo, int position)
{
    // Key and object name are set before the early return, because the same photo may have moved
    // to another position.
    m_key = keyOf(photo, position);
    setObjectName(QStringLiteral("photoTile%1").arg(position));
    // An unchanged photo keeps its picture and texts untouched. m_shown is needed because a new
    // tile starts with an empty object, and an empty photo would otherwise pass for one already
    // shown.
    if (photo == m_photo && m_shown)
        return;
    m_shown = true;
    m_photo = photo;
    m_image->setUrl(photoUrl(photo));
    m_order->setText(QStringLiteral("Order: #")
                     + QString::number(_parseInt(photo.value(QStringLiteral("sort_order")), 0)));
    // No layout sizes the badge, so it has to fit itself to the new text.
    m_order->adjustSize();
    const QString caption = captionOf(photo);
    m_caption->setFullText(caption.isEmpty() ? QStringLiteral("Library Photo") : caption);
    m_created->setFullText(textOr(photo.value(QStringLiteral("created_at")), QString()));
}

// Starts the task without waiting for it, so the signal that leads here returns while the sheet is
// still open.
void PhotoGalleryPanel::_showPickerBottomSheet()
{
    askPickerSource();
}

QCoro::Task<> PhotoGalleryPanel::askPickerSource()
{
    QPointer<PhotoGalleryPanel> self(this);
    // No caller awaits this task, so an exception would find no handler further up; the catch at
    // the end finishes it quietly.
    try {
        auto *sheet = new ActionSheet(this);
        sheet->setObjectName(QStringLiteral("photoPickerSheet"));
        sheet->addChoice(QStringLiteral("multiple"), QStringLiteral("photo_library"),
                         QStringLiteral("Choose Multiple Photos from Gallery"),
                         QStringLiteral("Select multiple photos at once from your gallery"));
        sheet->addDivider();
        sheet->addChoice(QStringLiteral("single"), QStringLiteral("image"),
                         QStringLiteral("Choose Single Photo from Gallery"));
        sheet->addChoice(QStringLiteral("camera"), QStringLiteral("photo_camera"),
                         QStringLiteral("Take Photo with Camera"));
        // The texts given to addChoice() come back here, so the comparisons below must use the
        // same ones. No value means nothing was chosen.
        const std::optional<QString> chosen = co_await sheet->ask();
        if (!self || !chosen)
            co_return;
        if (*chosen == QLatin1String("multiple"))
            _pickMultiImages();
        else
            _pickSingleImage(*chosen == QLatin1String("camera") ? ImageSource::Camera : ImageSource::Gallery);
    } catch (...) { }
}

// Serves gallery and camera alike; only the source differs. A pick error is reported to the user,
// any other exception ends the task without a message.
QCoro::Task<> PhotoGalleryPanel::_pickSingleImage(ImageSource source)
{
    QPointer<PhotoGalleryPanel> self(this);
    try {
        const auto picked = co_await imagePicker()->pickImage(source, pickOptions);
        // No picture leaves the earlier selection as it was.
        if (!self || !picked)
            co_return;
        // Picks add up: the new picture goes behind those already selected, and only "Clear All",
        // a remove button or a finished upload takes pictures away.
        m_selectedImages.append(*picked);
        rebuildSelection();
    } catch (const ImagePickError &error) {
        // The wait may also end by an exception after the panel is gone, so the check is needed
        // here too.
        if (self)
            SnackBar::show(self, QStringLiteral("Failed to pick image: ") + error.message(),
                           SnackKind::Failure);
    } catch (...) { }
}

// Works like the single pick, but appends a whole list, in the order the picker gives.
QCoro::Task<> PhotoGalleryPanel::_pickMultiImages()
{
    QPointer<PhotoGalleryPanel> self(this);
    try {
        const QList<PickedImage> picked = co_await imagePicker()->pickMultipleImages(pickOptions);
        // An empty list counts as no pick and leaves selection and previews alone.
        if (!self || picked.isEmpty())
            co_return;
        m_selectedImages.append(picked);
        rebuildSelection();
    } catch (const ImagePickError &error) {
        if (self)
            SnackBar::show(self, QStringLiteral("Failed to pick multiple images: ") + error.message(),
                           SnackKind::Failure);
    } catch (...) { }
}

// Sends the selection with one caption for all its pictures, then clears the form on success or
// shows the cause on failure.
QCoro::Task<> PhotoGalleryPanel::_handleUpload()
{
    QPointer<PhotoGalleryPanel> self(this);
    // The button can be clicked with nothing selected, so this case is answered with a hint before
    // any state changes.
    if (m_selectedImages.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Please select at least one photo to upload."),
                       SnackKind::Warning);
        co_return;
    }
    // The upload is the selection as it stands now; a success clears the selection, photos picked
    // meanwhile included.
    const QList<PickedImage> uploading = m_selectedImages;
    QList<ApiService::ImageFile> files;
    // Keeps the order of the selection; each file gets both the path and the bytes of its picture.
    for (const PickedImage &image : uploading)
        files.append({image.path, image.bytes});
    m_isUploading = true;
    // The stamp and the caption are read at the start, so a change of branch or text during the
    // upload does not alter what is sent.
    const bool uploaded
        = co_await m_store->uploadGalleryPhotos(read().branchStamp(), files, m_caption->trimmedText());
    // Must come before m_isUploading is reset, since that is a member of a panel that may be gone.
    if (!self)
        co_return;
    m_isUploading = false;
    if (uploaded) {
        m_selectedImages.clear();
        m_caption->setText({});
        rebuildSelection();
        // Counts the copy made before the wait: the selection is empty by now, and it may have
        // grown in the meantime.
        SnackBar::show(this,
                       QString::number(uploading.size())
                           + QStringLiteral(" photo(s) uploaded to gallery successfully!"),
                       SnackKind::Success);
    } else if (const QString error = failureTextOr(m_store->errorMessage(), {}); !error.isEmpty()) {
        // After a failure the selection and the caption stay, so the user can try again without
        // picking anew. Nothing is shown when no error text is left.
        SnackBar::show(this, error, SnackKind::Failure);
    }
}

// Takes the photo by value, because the tile that passes its own m_photo may be given another
// photo or be deleted while the question is open.
QCoro::Task<> PhotoGalleryPanel::deletePhoto(QJsonObject photo)
{
    QPointer<PhotoGalleryPanel> self(this);
    try {
        const std::optional<int> id = photoId(photo);
        if (!id)
            co_return;
        // Read before the question, so the deletion names the branch that was shown when the
        // button was clicked.
        const BranchStamp readFrom = read().branchStamp();
        const ConfirmAnswer answer
            = co_await ConfirmDialog::ask(this,
                                          {QStringLiteral("Delete Photo?"),
                                           QStringLiteral("Are you sure you want to remove this photo from "
                                                          "the gallery?"),
                                           QStringLiteral("Cancel"), QStringLiteral("Delete")});
        if (!self || answer != ConfirmAnswer::Yes)
            co_return;
        const bool deleted = co_await m_store->deleteGalleryPhoto(readFrom, *id);
        // Only a success is announced here. The tile is not removed by this code: it goes when
        // rebuild() finds the photo missing from the store's list.
        if (self && deleted)
            SnackBar::show(this, QStringLiteral("Gallery photo deleted successfully."), SnackKind::Plain);
    } catch (...) { }
}

// The panel is created without a parent, so the caller has to place it.
DashboardTab *AdminDashboard::_buildLibraryPhotoGalleryTab()
{
    return new PhotoGalleryPanel(store());
}

} // namespace brevanta
