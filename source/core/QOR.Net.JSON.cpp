/*
 * Counts bracket depth in one flat pass over the raw characters, with a counter and two string
 * flags, so the check itself cannot run the stack out.
 */
#include "QOR.Net.JSON.h"

#include "QOR.Net.HTTP.Limits.h"

bool JsonDepthWithin(std::string_view AText, int AMaxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : AText) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            // With a limit of 2, [[1]] passes and [[[1]]] stops at its third bracket.
            if (++depth > AMaxDepth)
                return false;
            break;
        case ']':
        case '}': --depth; break;
        default: break;
        }
    }
    return true;
}

void LimitServiceAnswer(TQORHTTPSecureBridge& AHTTP)
{
    LimitAnswer(AHTTP, AnswerLimits::ServiceJSON);
}
