#include "views/auth_view.h"

#include "services/library_store.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

AuthView::AuthView(LibraryStore *store, std::function<void()> onLoginSuccess, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_onLoginSuccess(std::move(onLoginSuccess))
{
    setObjectName(QStringLiteral("authView"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(store->appName, this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}

} // namespace brevanta
