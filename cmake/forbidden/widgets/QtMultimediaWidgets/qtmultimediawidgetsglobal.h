// Every header of QtMultimediaWidgets includes this one first: this layer may not use the module.
#error "QtMultimediaWidgets is not available in this layer (see the Layout section of README.md)"
