// The language Windows speaks to its user, for a run that chose none.
#include <windows.h>

#include "engine/jobs/run_options.h"

namespace varnok_engine {

Language LanguageOf(LanguageChoice choice)
{
    switch (choice) {
    case LanguageChoice::kJapanese:
        return Language::kJapanese;
    case LanguageChoice::kEnglish:
        return Language::kEnglish;
    case LanguageChoice::kWindows:
        break;
    }
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::kJapanese
                                                                       : Language::kEnglish;
}

}  // namespace varnok_engine
