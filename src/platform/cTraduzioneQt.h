#pragma once
// Qt's own texts in Italian: the standard buttons of dialogs, the context
// menu of every text field, the file and printer dialogs. Both programs
// install the translation at start-up, whatever the machine's locale, so
// that a user never meets "Cancel" or "Select All" beside our Italian
// captions.

// Loads Qt's Italian catalogue (from Qt's translations folder, else from
// "translations" beside the program) and installs it in the running
// application. True when it is installed; calling it again does nothing
// more. Without a catalogue on the machine Qt's English texts stay.
bool installaTraduzioneQt();
