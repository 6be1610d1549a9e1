#ifndef MEMORANT_TESTS_TRICKYTEXT_H
#define MEMORANT_TESTS_TRICKYTEXT_H

// Texts that a widget could take for a shortcut mark or for markup instead of showing them as
// they are.
class TrickyText
{
public:
    // A "text" column of QString with a named row for each such text, for a _data() function.
    static void addRows();
};

#endif
