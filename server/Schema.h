#pragma once
// The schema, as numbered migrations per database. A server applies the steps its database lacks
// at start, in one transaction, and records the number it reached in "schema_version"; a
// database of a newer server (a higher number than it knows) is refused rather than guessed at.
#include <string>
#include <vector>

namespace SyncServer::Schema {

// Step i (from 0) brings the schema from version i to version i + 1.
const std::vector<std::vector<std::string>>& SqliteSteps();
const std::vector<std::vector<std::string>>& PostgresSteps();

}  // namespace SyncServer::Schema
