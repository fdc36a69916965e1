# The commands of the README: `make run`, `make test` and `make bench`. Each installs what is
# missing on a Debian 12 machine, configures and builds into build/, then starts the program, runs
# the tests or runs the benchmarks.

# The one list of Debian packages the project needs to build, test and run.
PACKAGES := build-essential cmake ninja-build pkg-config \
	qt6-base-dev qt6-tools-dev qt6-l10n-tools libgl-dev fonts-dejavu-core \
	libbenchmark-dev

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: all deps configure build run test bench clean

all: build

# Installs only what is missing, so a prepared machine never touches apt.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}' "$$p" 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		$(SUDO) apt-get update -q && \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	./$(BUILD_DIR)/kfaktor

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure

bench: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/bench/bench_kfactor

clean:
	rm -rf $(BUILD_DIR)
