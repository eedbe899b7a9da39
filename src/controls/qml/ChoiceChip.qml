import QtQuick

// A chip of a row of which at most one is selected (stacks, choices): shown selected
// while the row's field holds this chip's number. Its handler knows the number and
// whether a tap on the selected chip clears the row or keeps it.
Chip {
    passesState: false
    Accessible.role: Accessible.RadioButton
}
