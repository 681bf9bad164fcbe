-------------------------------------------------------------------------------
-- tx_tb: test bench of the serial transmitter.
--
-- Drives a 20 ns clock, a clock-enable pulse every 100 ns and a reset for the
-- first 45 ns, and loads a new byte (55 hexadecimal, then 56, 57, ...) every
-- 3820 ns.  It never stops by itself: bound a run with --stop-time.
--
-- This is the source of the hand-compiled model in tx_tb.cpp: the line number
-- of the dinp increment is the one its bound check reports.
-------------------------------------------------------------------------------

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use ieee.std_logic_unsigned.all;

entity tx_tb is
end entity tx_tb;

architecture behavior of tx_tb is

  constant clk_period     : time    := 20 ns;
  constant ck_period_mult : integer := 5;
  constant ck_en_period   : time    := clk_period * ck_period_mult;

  component tx is
    port (
      d_in   : in  std_logic_vector(7 downto 0);
      load   : in  std_logic;
      clk    : in  std_logic;
      ck_en  : in  std_logic;
      reset  : in  std_logic;
      tx_out : out std_logic;
      busy   : out std_logic
    );
  end component tx;

  signal tx_out : std_logic;
  signal d_in   : std_logic_vector(7 downto 0);
  signal busy   : std_logic;
  signal load   : std_logic;
  signal clk    : std_logic;
  signal ck_en  : std_logic;
  signal reset  : std_logic;
  signal dinp   : std_logic_vector(7 downto 0) := "01010101";

begin

  uut : tx
    port map (
      d_in   => d_in,
      load   => load,
      clk    => clk,
      ck_en  => ck_en,
      reset  => reset,
      tx_out => tx_out,
      busy   => busy
    );

  clk_p : process
  begin
    clk <= '0';
    wait for clk_period / 2;
    clk <= '1';
    wait for clk_period / 2;
  end process clk_p;

  ck_en_p : process
  begin
    ck_en <= '0';
    wait for clk_period / 4;
    loop
      ck_en <= '1';
      wait for clk_period;
      ck_en <= '0';
      wait for ck_en_period - clk_period;
    end loop;
  end process ck_en_p;

  reset_p : process
  begin
    reset <= '1';
    wait for 45 ns;
    reset <= '0';
    wait;
  end process reset_p;

  -- A new byte every 3820 ns: a one-clock load pulse, then a long pause.
  transmit_data : process
  begin
    load <= '0';
    wait for clk_period / 4;
    loop
      load <= '0';
      d_in <= "00000000";
      wait for clk_period * 10;
      load <= '1';
      d_in <= dinp;
      dinp <= dinp + "00000001";
      wait for clk_period;
      load <= '0';
      d_in <= "00000000";
      wait for clk_period * ck_period_mult * 12 * 3;
    end loop;
  end process transmit_data;

end architecture behavior;
