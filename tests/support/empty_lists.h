#pragma once

#include "support/fake_service.h"

#include <QStringList>

namespace brevanta::testing {

// Empty but well-formed answers for every list the dashboards load, but for the paths a test scripts
// itself (a path's replies are used in order).
void scriptEmptyLists(FakeService &fake, const QStringList &except = {});

} // namespace brevanta::testing
