# Where the microphone is installed, for both scripts. An XDG folder that is not absolute counts as unset.
[[ ${XDG_DATA_HOME:-} == /* ]] || XDG_DATA_HOME=$HOME/.local/share
[[ ${XDG_CONFIG_HOME:-} == /* ]] || XDG_CONFIG_HOME=$HOME/.config

installed=$XDG_DATA_HOME/tolvi/TolviMic.driver
autostart=$XDG_CONFIG_HOME/autostart/io.tolvi.mic.desktop
server=Contents/MacOS/TolviMicServer
