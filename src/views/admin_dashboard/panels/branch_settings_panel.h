#pragma once

#include "models/account.h"
#include "views/dashboard_frame.h"
#include "views/widgets/form_field.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

class QFrame;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace brevanta {

class BusyButton;
class ChoiceChipsField;
class ElidedLabel;
class KeyedWidgetList;
class LabelledField;
class MultiLineField;
class NetworkImage;
class ResponsiveBox;
class StatusBadge;
class SwitchField;
class Spinner;

// The "Library Settings" tab: the working branch's profile form with its banner (branch_banner.cpp), and
// beside it the branch counts and the administrator's branches (branch_overview.cpp).
class BranchSettingsPanel : public DashboardTab
{
    Q_OBJECT
public:
    static const QStringList defaultFacilities;

    explicit BranchSettingsPanel(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild() override;

    // The branch the form edits: the loaded profile, else the administrator's entry for the working
    // branch; none when neither is known (the form then cannot be saved).
    std::optional<Branch> _panelBranch() const;
    void _updateControllersFromBranch(const Branch &branch);
    QCoro::Task<> _handleSave();
    void _showAddCustomFacilityDialog();
    void _showChangeBannerDialog();
    void _showBannerUrlDialog();
    QCoro::Task<> _pickAndUploadBanner(bool camera);
    void _showAddBranchModal();
    QCoro::Task<> _switchBranch(Branch branch);
    QCoro::Task<> _addBranch(QString name, QString contact, QString address, QString code);

    bool isLoadingProfile() const { return m_isLoadingProfile; }
    // The branch the form's values were filled from. Its saves name it, so the store refuses them
    // while a switch runs and once another branch is active; a form filled from another branch fills
    // itself again from the active one as soon as the store holds that branch's profile.
    BranchStamp filledFrom() const { return m_filledFrom; }

    QStringList facilityOptions() const { return m_facilityOptions; }
    QStringList selectedAmenities() const;
    QString bannerImageText() const { return m_bannerImage; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadProfile();
    void ensureCountedLists();
    // Whether values filled from that branch belong to another one than the store's active branch, and
    // the active one is known well enough to fill the form instead.
    bool isOfAnotherBranch(BranchStamp filledFrom) const;
    QWidget *buildFormCard();
    QWidget *buildBannerBlock();
    QWidget *buildSideColumn();
    void rebuildBanner(const std::optional<Branch> &branch);
    void rebuildSideColumn(const std::optional<Branch> &branch);
    void updateUpiPreview();
    void updateMargins();
    void setFacilityItems();
    QCoro::Task<> addWifiAddress();

    LibraryStore *m_store;
    bool m_isLoadingProfile = true;
    bool m_filled = false;
    BranchStamp m_filledFrom;
    QStringList m_facilityOptions;

    // The branch's values the form carries through a save without a field of their own.
    QString m_description;
    QString m_headName;
    QString m_headDesignation;
    QString m_lat;
    QString m_lng;
    QString m_bannerImage;

    QWidget *m_loadingView = nullptr;
    QWidget *m_page = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
    QFrame *m_formCard = nullptr;
    ResponsiveBox *m_columns = nullptr;
    Form m_form;
    LabelledField *m_name = nullptr;
    ElidedLabel *m_code = nullptr;
    MultiLineField *m_address = nullptr;
    LabelledField *m_mapUrl = nullptr;
    LabelledField *m_contact = nullptr;
    LabelledField *m_wifiIp = nullptr;
    LabelledField *m_upiId = nullptr;
    LabelledField *m_payeeName = nullptr;
    QFrame *m_upiPreview = nullptr;
    StatusBadge *m_upiChip = nullptr;
    StatusBadge *m_payeeChip = nullptr;
    ChoiceChipsField *m_amenities = nullptr;
    SwitchField *m_isPublic = nullptr;
    QLabel *m_unknownBranch = nullptr;
    // Why a save was refused; the typed values stay.
    QLabel *m_saveError = nullptr;
    BusyButton *m_save = nullptr;

    // Banner block.
    QStackedLayout *m_bannerStack = nullptr;
    NetworkImage *m_bannerImageView = nullptr;
    ElidedLabel *m_bannerFailedAddress = nullptr;
    QString m_bannerShown;

    // Side column.
    QLabel *m_seatCount = nullptr;
    QLabel *m_bookingCount = nullptr;
    QLabel *m_studentCount = nullptr;
    QLabel *m_countsLoading = nullptr;
    KeyedWidgetList *m_branchRows = nullptr;
};

} // namespace brevanta
