#include "opponent/shot_search.h"

COSearchState COSearch;
