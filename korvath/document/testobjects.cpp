// Ownership of the test-data instances the document keeps.
#include "korvathdoc.h"

#include <bodkit.h>

void CBusinessObjectDeleter::operator()(BusinessObject* obj) const {
    delete obj;
}
