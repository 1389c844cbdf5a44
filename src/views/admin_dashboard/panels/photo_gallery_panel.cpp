#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildLibraryPhotoGalleryTab()
{
    return placeholderTab(2);
}

} // namespace brevanta
