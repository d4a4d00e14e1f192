/*
 * Builds up a query and turns it into request parameters. The setters change the query in place
 * and return it, so calls chain; conditions gather in one JSON object keyed by field, and
 * Parameters writes out whichever parts were set. A second condition on the same field replaces
 * the first.
 */
#include "platform/backend/backend_query.h"

#include <utility>

namespace qs {

BackendQuery& BackendQuery::WhereEqualTo(const std::string& key, std::string value) {
  where_[key] = std::move(value);
  return *this;
}

BackendQuery& BackendQuery::WhereEqualTo(const std::string& key, bool value) {
  where_[key] = value;
  return *this;
}

BackendQuery& BackendQuery::WhereEqualTo(const std::string& key, int value) {
  where_[key] = value;
  return *this;
}

BackendQuery& BackendQuery::WhereEqualTo(const std::string& key, const BackendObject& reference) {
  where_[key] = reference.ToPointerJson();
  return *this;
}

BackendQuery& BackendQuery::WhereMatchesQuery(const std::string& key, const BackendQuery& inner) {
  // Only the class and conditions of inner are copied in; its includes, order and limit are not
  // sent.
  where_[key] = {{"$inQuery", {{"where", inner.where_}, {"className", inner.className_}}}};
  return *this;
}

BackendQuery& BackendQuery::Include(const std::string& key) {
  includes_.push_back(key);
  return *this;
}

BackendQuery& BackendQuery::OrderByDescending(const std::string& key) {
  order_ = "-" + key;
  return *this;
}

BackendQuery& BackendQuery::OrderByAscending(const std::string& key) {
  order_ = key;
  return *this;
}

BackendQuery& BackendQuery::Limit(int count) {
  // Limit(-5) becomes 0, which is still sent as limit=0 because the optional then holds a value.
  limit_ = count < 0 ? 0 : count;
  return *this;
}

std::vector<std::pair<std::string, std::string>> BackendQuery::Parameters() const {
  std::vector<std::pair<std::string, std::string>> out;
  if (!where_.empty()) out.emplace_back("where", where_.dump());
  if (!includes_.empty()) {
    std::string list;
    for (const std::string& key : includes_) list += (list.empty() ? "" : ",") + key;
    out.emplace_back("include", list);
  }
  if (!order_.empty()) out.emplace_back("order", order_);
  if (limit_) out.emplace_back("limit", std::to_string(*limit_));
  return out;
}

}  // namespace qs
