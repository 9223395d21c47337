#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Runs an in-process test in a private environment (environment.sh), with
# the settings the test names set on top.
#   private.sh [NAME=value...] test [arguments...]
set -euo pipefail
source "$(dirname "$0")/environment.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
private_environment "$scratch/home"
status=0
env "$@" || status=$?
exit "$status"
