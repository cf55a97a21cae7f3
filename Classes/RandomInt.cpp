/*
 * Forwards to CommonFunction::getRandInt, so both forms share one random source.
 */
#include "RandomInt.h"

#include "CommonFunction.h"

int randomInt(int low, int high) {
    return CommonFunction::getRandInt(low, high);
}

float randomSteps(int low, int high) {
    return static_cast<float>(randomInt(low, high));
}
