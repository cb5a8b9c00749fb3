// Every header of QtMultimedia includes this one first: this layer may not use the module.
#error "QtMultimedia is not available in this layer (see the Layout section of README.md)"
