#pragma once

namespace client {

// Registers every record of the data model in the type registry under its full name and, except
// for ImageUrl and EnrichedText, under its serialisation alias, so that stored records come back
// as their classes and replies decode by declared type. Safe to call more than once.
void registerModelTypes();

} // namespace client
