#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tessa::testing {

// Checks a JSON value against a JSON Schema, for the keywords docs/spoiler.schema.json uses: type,
// enum, pattern, minimum, maximum, required, properties, additionalProperties, items, minItems,
// maxItems, oneOf and "$ref" into "#/$defs/". Returns one line per violation, with its path; a
// keyword it does not know is itself reported, so that the schema cannot outgrow the check.
std::vector<std::string> schemaViolations(const nlohmann::json& schema, const nlohmann::json& value);

} // namespace tessa::testing
