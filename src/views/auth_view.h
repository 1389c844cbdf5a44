#pragma once

#include <QWidget>

#include <functional>

namespace brevanta {

class LibraryStore;

// The sign-in screen.
class AuthView : public QWidget
{
    Q_OBJECT
public:
    AuthView(LibraryStore *store, std::function<void()> onLoginSuccess, QWidget *parent = nullptr);

private:
    LibraryStore *m_store;
    std::function<void()> m_onLoginSuccess;
};

} // namespace brevanta
