// Read by moc alone, before each header. moc 6.4 follows includes into the standard library, and cannot parse it
// unless Qt's headers have been there first.
#include <QObject>
