#include "erp/RotinasSQLite.h"
namespace erp { void registraRotinasSQLite(sqlite3 *) {} }
