// Nothing of its own: the unit that the test programs' precompiled header
// is made with (CMakeLists.txt).
