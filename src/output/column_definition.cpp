/*
 * Expands column definitions into header names in their given order; a per-item column yields
 * kPictureCount names, so `q` becomes q1, q2 and on.
 */
#include "output/column_definition.h"

#include "model/protocol.h"

namespace veld {

std::vector<std::string> ColumnNames(const std::vector<ColumnDefinition>& columns) {
  std::vector<std::string> names;
  for (const ColumnDefinition& column : columns) {
    if (!column.per_item) {
      names.push_back(column.name);
      continue;
    }
    for (int k = 1; k <= kPictureCount; ++k) names.push_back(column.name + std::to_string(k));
  }
  return names;
}

}  // namespace veld
