/*
 * Declares the step that gives an open database its tables and indexes.
 */
#pragma once
#include "Database.h"

namespace service {
void createSchema(Database &db);
}
