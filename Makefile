# The two commands of the README:
#   make run   installs what is missing, builds the application and its bundle
#              (no tests, no benchmarks) and starts it; needs a graphical session
#   make test  installs what is missing, builds and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build app session run test clean

all: build

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Only what the application needs: the bundle target builds the application
# and the engine and lays out the resources.
app: configure
	cmake --build $(BUILD) -j$(JOBS) --target mvx_bundle

session:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set. Run it from a desktop session." >&2; \
	  exit 1; \
	fi

run: session app
	$(BUILD)/Movadrix.app/Contents/MacOS/Movadrix

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD)
