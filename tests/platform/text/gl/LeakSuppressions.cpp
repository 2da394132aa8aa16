// The atlas suite needs the same fontconfig suppression as the text suite.
#include "../LeakSuppressions.cpp"
