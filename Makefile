# The commands of the README: `make run`, `make test` and `make bench`. Each installs what is
# missing on a Debian 12 machine, configures and builds into build/, then starts the program, runs
# the tests or runs the benchmarks. `make package` builds the Debian packages, `make package-check`
# checks them, `make screenshot` renews docs/screenshot.png and `make plot` the README's plots.

# The Debian packages the project needs to build, package and run; the tests and the benchmarks
# add theirs. These lists are the only place that names them. The Python module needs pybind11,
# Python's headers and numpy.
PACKAGES := build-essential cmake ninja-build pkg-config \
	qt6-base-dev qt6-tools-dev qt6-l10n-tools libgl-dev libqt6svg6 dpkg-dev \
	qt6-svg-dev groff-base libboost-dev \
	pybind11-dev python3-dev python3-numpy
# The Python module's tests run on pytest and hand it a pandas DataFrame.
TEST_PACKAGES := fonts-dejavu-core desktop-file-utils appstream libc-l10n poppler-utils \
	python3-pytest python3-pandas
# The Python module's benchmark reads kfaktor-calc's CSV with pandas, as its users did.
BENCH_PACKAGES := fonts-dejavu-core libbenchmark-dev python3-pandas
# `make plot` draws the Python example's curves with matplotlib.
PLOT_PACKAGES := python3-matplotlib

# Only `make screenshot` needs these: a virtual X screen, a window manager and a screen grabber.
SCREENSHOT_PACKAGES := xvfb openbox x11-utils imagemagick

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
# What a goal adds to the build: `make test` the tests, `make bench` the benchmarks. A build
# directory keeps what it was once configured with.
FEATURE_FLAGS :=
EXTRA_PACKAGES :=
test: FEATURE_FLAGS += -DBUILD_TESTING=ON
test: EXTRA_PACKAGES += $(TEST_PACKAGES)
bench: FEATURE_FLAGS += -DKFAKTOR_BUILD_BENCHMARKS=ON
bench: EXTRA_PACKAGES += $(BENCH_PACKAGES)
plot: EXTRA_PACKAGES += $(PLOT_PACKAGES)

# Debian's python3, for which the package lists install numpy, pytest and pandas.
PYTHON ?= /usr/bin/python3

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

# The application id is set once, in CMakeLists.txt.
APP_ID := $(shell sed -n 's/^set(KFAKTOR_APP_ID \(.*\))$$/\1/p' CMakeLists.txt)

.PHONY: all deps screenshot-deps configure build run test test-sanitize package package-check screenshot plot bench clean

all: build

# Installs only what is missing from the list $(1), so a prepared machine never touches apt.
define install_missing
	@missing=""; \
	for p in $(1); do \
		dpkg-query -W -f='$${Status}' "$$p" 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		$(SUDO) apt-get update -q && \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES) $(EXTRA_PACKAGES))

screenshot-deps:
	$(call install_missing,$(SCREENSHOT_PACKAGES))

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(FEATURE_FLAGS) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	./$(BUILD_DIR)/kfaktor

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure

# The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	$(MAKE) test BUILD_DIR=build-sanitize BUILD_TYPE=Debug CMAKE_FLAGS=-DKFAKTOR_SANITIZE=ON

# The Debian packages land in $(BUILD_DIR), named kfaktor_<version>_<arch>.deb and, with the
# Python module, python3-kfaktor_<version>_<arch>.deb.
package: build
	rm -f $(BUILD_DIR)/*.deb
	cmake --build $(BUILD_DIR) --target package

package-check: package
	packaging/check_deb.sh $(BUILD_DIR)/kfaktor_*.deb $(APP_ID) kfaktor kfaktor-calc \
		$(wildcard $(BUILD_DIR)/python3-kfaktor_*.deb)

screenshot: build screenshot-deps
	packaging/screenshot.sh $(BUILD_DIR)/kfaktor docs/screenshot.png

bench: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/bench/bench_kfactor
	./$(BUILD_DIR)/bench/startup_compare $(BUILD_DIR)/bench/startup_kfaktor $(BUILD_DIR)/bench/startup_empty 15
	./$(BUILD_DIR)/bench/calc_throughput $(BUILD_DIR)/calc/kfaktor-calc $(BUILD_DIR)/bench/calc_floor 5
	./$(BUILD_DIR)/bench/calc_peers $(BUILD_DIR)/calc/kfaktor-calc $(BUILD_DIR)/bench/calc_floor $(PYTHON) bench/numpy_peer.py 3
	PYTHONPATH=$(BUILD_DIR)/python $(PYTHON) bench/python_compute.py \
		$(BUILD_DIR)/bench/core_rows $(BUILD_DIR)/calc/kfaktor-calc 5

clean:
	rm -rf $(BUILD_DIR)

# Renews the README's plots, a sweep, a grid and a sweep with photon pairs, drawn by
# kfaktor-calc from the current build, and the Python example's sweep under the three lights.
plot: build
	./$(BUILD_DIR)/calc/kfaktor-calc --sweep bt.x=90:110:0.05 \
		at=-100,0 ar=-100,20 bt=100,0 br=100,-20 --plot docs/kfaktor-calc-sweep.png
	./$(BUILD_DIR)/calc/kfaktor-calc --sweep bt.x=80:120:0.25 --sweep br.y=-40:0:0.25 \
		at=-100,0 ar=-100,20 bt=100,0 br=100,-20 --plot docs/kfaktor-calc-grid.png
	./$(BUILD_DIR)/calc/kfaktor-calc --ring gauss --photons 1e5 --sweep br.y=-30:0:0.5 \
		at=-215,0 ar=-215,20 bt=215,0 br=215,-20 --plot docs/kfaktor-calc-photons.png
	PYTHONPATH=$(BUILD_DIR)/python $(PYTHON) docs/examples/sweep_lights.py \
		docs/examples/sweep-lights.png
