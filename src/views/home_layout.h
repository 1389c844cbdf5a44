#pragma once

#include <QWidget>

#include <functional>

namespace brevanta {

class LibraryStore;

// The signed-in frame: navigation of the role beside its dashboard.
class HomeLayout : public QWidget
{
    Q_OBJECT
public:
    HomeLayout(LibraryStore *store, std::function<void()> onLogout, QWidget *parent = nullptr);

private:
    LibraryStore *m_store;
    std::function<void()> m_onLogout;
};

} // namespace brevanta
