#include "engine/Log.h"

int main() {
    engine::Log::Record("turnstack: nothing to run yet");
    return 0;
}
