// A query on one class of backend objects: equality conditions, a condition that a reference
// is one of the objects a sub-query selects ($inQuery), references to include whole, one
// order, and a limit. Values are sent as JSON, so nothing a player typed can change what the
// query means.
//
//   BackendQuery country(BackendObject::kUserClass);
//   country.WhereEqualTo("country", "Spain");
//   BackendQuery table("GameScore");
//   table.WhereMatchesQuery("player", country).Include("player").OrderByDescending("score");
//   std::vector<BackendObject> rows = co_await client.Find(table);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/backend_object.h"

namespace qs {

class BackendQuery {
 public:
  explicit BackendQuery(std::string className) : className_(std::move(className)) {}

  const std::string& className() const { return className_; }

  BackendQuery& WhereEqualTo(const std::string& key, std::string value);
  BackendQuery& WhereEqualTo(const std::string& key, const char* value) {
    return WhereEqualTo(key, std::string(value));
  }
  BackendQuery& WhereEqualTo(const std::string& key, bool value);
  BackendQuery& WhereEqualTo(const std::string& key, int value);
  // The field refers to this (saved) object.
  BackendQuery& WhereEqualTo(const std::string& key, const BackendObject& reference);
  // The field refers to one of the objects that `inner` selects.
  BackendQuery& WhereMatchesQuery(const std::string& key, const BackendQuery& inner);
  BackendQuery& Include(const std::string& key);
  BackendQuery& OrderByDescending(const std::string& key);
  BackendQuery& OrderByAscending(const std::string& key);
  // Without a limit the server returns its default page (100 objects).
  BackendQuery& Limit(int count);

  const nlohmann::json& where() const { return where_; }
  // The request's parameters (name, value), not yet escaped: where, include, order, limit.
  std::vector<std::pair<std::string, std::string>> Parameters() const;
  std::optional<int> limit() const { return limit_; }

 private:
  std::string className_;
  nlohmann::json where_ = nlohmann::json::object();
  std::vector<std::string> includes_;
  std::string order_;
  std::optional<int> limit_;
};

}  // namespace qs
