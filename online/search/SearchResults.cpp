/*
 * Defines the program-wide array of result lists, one per search kind.
 */
#include "online/search/SearchResults.h"

std::array<SearchResultList, kSearchKindCount> gSearchResults;
