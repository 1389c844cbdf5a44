#include "views/home_layout.h"

#include "services/library_store.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

HomeLayout::HomeLayout(LibraryStore *store, std::function<void()> onLogout, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_onLogout(std::move(onLogout))
{
    setObjectName(QStringLiteral("homeLayout"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(store->appName, this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}

} // namespace brevanta
