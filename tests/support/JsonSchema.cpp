// GCC 12 warns, falsely, of an uninitialized std::function inside std::regex when building with the
// sanitizers, and the thread-sanitizer build treats warnings as errors.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "support/JsonSchema.h"

#include <regex>
#include <set>

namespace tessa::testing {

namespace {

using nlohmann::json;

// An unknown type name gives false, so a misspelt type in the schema turns up as a violation. A
// number held as floating point, such as 2.5, is a "number" but not an "integer"; signed and
// unsigned integers are both.
bool hasType(const json& value, const std::string& type) {
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "string") return value.is_string();
    if (type == "boolean") return value.is_boolean();
    if (type == "null") return value.is_null();
    if (type == "integer") return value.is_number_integer();
    if (type == "number") return value.is_number();
    return false;
}

// Walks schema and value together, adding violations to out instead of stopping at the first. root
// stays the whole schema during the descent, because references are resolved from the top. It is
// held by reference, so the schema must outlive the checker.
struct Checker {
    const json& root;
    std::vector<std::string> out;

    void check(const json& schema, const json& value, const std::string& path) {
        static const std::set<std::string> known = {"$schema",
                                                    "$id",
                                                    "title",
                                                    "$defs",
                                                    "$ref",
                                                    "type",
                                                    "enum",
                                                    "pattern",
                                                    "minimum",
                                                    "maximum",
                                                    "required",
                                                    "properties",
                                                    "additionalProperties",
                                                    "items",
                                                    "minItems",
                                                    "maxItems",
                                                    "oneOf"};
        // Only subschemas that the value leads to are visited, so an unknown keyword under a
        // property the value lacks is not reported.
        for (const auto& [keyword, _] : schema.items())
            if (!known.contains(keyword)) out.push_back(path + ": unchecked keyword " + keyword);
        if (schema.contains("$ref")) {
            // Dropping the "#" leaves a JSON pointer: "#/$defs/item" becomes "/$defs/item". A
            // target that does not exist makes at() throw. The same value and path are passed on,
            // and keywords beside the reference are still checked afterwards.
            const std::string ref = schema["$ref"];
            check(root.at(json::json_pointer(ref.substr(1))), value, path);
        }
        if (schema.contains("type")) {
            const json& type = schema["type"];
            bool any = false;
            // A single type name is wrapped in an array so that both forms share the loop. With
            // ["string", "null"], a null passes on the second round.
            for (const json& t : type.is_array() ? type : json::array({type}))
                any = any || hasType(value, t);
            if (!any) out.push_back(path + ": not of type " + type.dump());
        }
        // Compared as JSON values, so the string "1" does not match the number 1.
        if (schema.contains("enum") &&
            std::find(schema["enum"].begin(), schema["enum"].end(), value) == schema["enum"].end())
            out.push_back(path + ": " + value.dump() + " is none of " + schema["enum"].dump());
        // regex_search accepts a match anywhere in the string: "[0-9]+" passes "a1", and a pattern
        // meant for the whole string needs its own ^ and $. Values that are not strings are left
        // to the type check.
        if (schema.contains("pattern") && value.is_string() &&
            !std::regex_search(value.get<std::string>(), std::regex(schema["pattern"].get<std::string>())))
            out.push_back(path + ": does not match " + schema["pattern"].dump());
        // Both bounds are inclusive: with a minimum of 0, the value 0 passes and -1 is reported.
        if (value.is_number() && schema.contains("minimum") && value < schema["minimum"])
            out.push_back(path + ": below the minimum");
        if (value.is_number() && schema.contains("maximum") && value > schema["maximum"])
            out.push_back(path + ": above the maximum");
        if (schema.contains("oneOf")) {
            int matching = 0;
            for (const json& option : schema["oneOf"]) {
                // Each option gets a checker of its own, so the failures of options that do not
                // apply stay out of the result. It shares root, so references inside an option
                // still resolve.
                Checker inner{root, {}};
                inner.check(option, value, path);
                matching += inner.out.empty();
            }
            // Exactly one option must fit. None gives "matches 0 of oneOf", and a value that fits
            // two overlapping options is reported as well.
            if (matching != 1) out.push_back(path + ": matches " + std::to_string(matching) + " of oneOf");
        }
        // Chosen by what the value is, not by the schema's type, so a value of the wrong type
        // skips the checks that could not apply to it.
        if (value.is_object()) checkObject(schema, value, path);
        if (value.is_array()) checkArray(schema, value, path);
    }

    void checkObject(const json& schema, const json& value, const std::string& path) {
        // The empty default makes a schema without "required" pass through the loop with nothing
        // to do.
        for (const json& key : schema.value("required", json::array()))
            if (!value.contains(key.get<std::string>())) out.push_back(path + ": lacks " + key.dump());
        const json properties = schema.value("properties", json::object());
        for (const auto& [key, item] : value.items()) {
            // The order matters: a named property is checked against its own schema and never
            // counts as additional. Other keys are refused if additionalProperties is false, or
            // checked if it is a schema. If it is absent or true, they are accepted.
            if (properties.contains(key))
                check(properties[key], item, path + "/" + key);
            else if (schema.contains("additionalProperties") && schema["additionalProperties"] == false)
                out.push_back(path + ": unexpected key " + key);
            else if (schema.contains("additionalProperties") && schema["additionalProperties"].is_object())
                check(schema["additionalProperties"], item, path + "/" + key);
        }
    }

    void checkArray(const json& schema, const json& value, const std::string& path) {
        if (schema.contains("minItems") && value.size() < schema["minItems"].get<std::size_t>())
            out.push_back(path + ": too few items");
        if (schema.contains("maxItems") && value.size() > schema["maxItems"].get<std::size_t>())
            out.push_back(path + ": too many items");
        // Without "items" the elements are unrestricted, and only the length checks above apply.
        if (!schema.contains("items")) return;
        // One schema serves all elements, and the index joins the path: the third element of
        // "/list" is reported as "/list/2".
        for (std::size_t i = 0; i < value.size(); ++i)
            check(schema["items"], value[i], path + "/" + std::to_string(i));
    }
};

} // namespace

// The schema is both the starting point and the root for references. The path starts empty, so a
// violation at the top begins with ": ". An empty result means the value conforms.
std::vector<std::string> schemaViolations(const json& schema, const json& value) {
    Checker checker{schema, {}};
    checker.check(schema, value, "");
    return checker.out;
}

} // namespace tessa::testing
